# The host installs its translation function as the builtin `_` before it loads any module.
import builtins
import gettext


def _host_translate(text):
    return gettext.dgettext("enigma2", text)


builtins._ = _host_translate
