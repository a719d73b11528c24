# The host binds its catalogue and installs its translation function as the builtin `_`
# before it loads any module.
import builtins
import gettext

gettext.bindtextdomain("enigma2", "/usr/share/enigma2/po/")


def _host_translate(text):
    return gettext.dgettext("enigma2", text)


builtins._ = _host_translate
