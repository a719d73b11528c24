#!/usr/bin/env bash
# The default install is the receiver tree alone: the modules under the names the host imports,
# stripped, the very files that were built and tested, their debug information beside the build,
# and nothing that the receiver lacks at run time. The component `debug` installs that debug
# information alone, where a debugger looks for it.
# Usage: receiver_tree.sh BUILD_DIR BUILT_MODULE...
set -euo pipefail
build=$1; shift
top=$(cd "$(dirname "$0")/../.." && pwd)
dest=$(mktemp -d) debug=$(mktemp -d); trap 'rm -rf "$dest" "$debug"' EXIT
fail() { echo "receiver tree: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" >/dev/null
py=usr/lib/enigma2/python
kvz=$py/Plugins/Extensions/morvaMenu/kvzPlugins
cd "$dest"
folders=("$py/Components/Converter" "$kvz/descargasKVZ" "$kvz/velMovieList")
outside=$(find . -mindepth 1 | sed 's|^\./||' | while read -r p; do
  for d in "${folders[@]}"; do [[ "$p" == "$d"/* || "$d" == "$p" || "$d" == "$p"/* ]] && continue 2; done
  echo "$p"
done)
[ -z "$outside" ] || fail "written outside the modules' folders:"$'\n'"$outside"
modules=$(find . -name '*.so' | sed 's|^\./||' | sort)
want=$(printf '%s\n' "$py/Components/Converter/velSysInfo.so" "$kvz/descargasKVZ/descargasKVZ.so" \
                     "$kvz/velMovieList/plugin.so" | sort)
[ "$modules" = "$want" ] || fail "modules installed:"$'\n'"$modules"

for f in $modules; do
  ! readelf -S -W "$f" | grep -qE ' \.(symtab|debug_[a-z_]+) ' || fail "$f is not stripped"
  link=$(readelf --string-dump=.gnu_debuglink "$f" 2>/dev/null | sed -n 's/^ *\[ *0\] *//p')
  [ "$link" = "$(basename "$f").debug" ] || fail "$f links to debug file '$link'"
done
for built in "$@"; do
  installed=$(grep "/$(basename "$built")\$" <<<"$modules") || fail "$built is not installed"
  cmp -s "$built" "$installed" || fail "$installed differs from the built $built"
  readelf -S -W "$built.debug" | grep -q ' \.debug_info ' || fail "no debug information in $built.debug"
done
"$top/tools/check-runtime" .

DESTDIR="$debug" cmake --install "$build" --component debug >/dev/null
want=$(for m in $modules; do echo "usr/lib/debug/$m.debug"; done | sort)
got=$(cd "$debug" && find . -type f | sed 's|^\./||' | sort)
[ "$got" = "$want" ] || fail "the debug component installs:"$'\n'"$got"
for built in "$@"; do
  installed=$(grep "/$(basename "$built").debug\$" <<<"$got")
  cmp -s "$built.debug" "$debug/$installed" || fail "$installed differs from the built $built.debug"
done
