#!/usr/bin/env bash
# Staging while another run has the staged trees mounted (a demo, a test): that run keeps its
# trees whole to its end, new runs get the new ones, and the old ones go once nobody holds them.
# Usage: stage_test.sh BUILD_DIR
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
# Below the build, not /tmp: the sandbox gives its command a fresh /tmp.
root=$(mktemp -d -p "$build" stage-test.XXXXXX); trap 'exec 7>&- 2>/dev/null; wait; rm -rf "$root"' EXIT
fail() { echo "staging: $*" >&2; exit 1; }
module=/usr/lib/enigma2/python/Components/Converter/velSysInfo.so
marker=/usr/lib/enigma2/python/staged-marker
pictures=/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img

"$top/tools/stage" "$build" "$root"
[ -f "$root/stage$module" ] && [ -d "$root/host-stage/usr/lib/enigma2/python" ] || fail "nothing staged"
first=$(readlink "$root/.current")
echo first > "$root/stage$marker"   # the next staging differs from this one

# A run that reads the tree, waits while a staging happens, and reads it again.
mkfifo "$root/go"
exec 7<> "$root/go"
# (Paths as arguments: the sandbox maps them where it must, a checkout in /tmp.)
# Afterwards it reads files it has not read before, as the demo does.
BUILD_ROOT="$root" "$top/tools/sandbox" sh -c 'cat "$1"; : > "$3/ready"; read _; cat "$1"; wc -c < "$2"; ls "$4" | wc -l' \
  sh "$marker" "$module" "$root" "$pictures" < "$root/go" > "$root/seen" 2>&1 &
running=$!
for _ in $(seq 600); do
  [ ! -e "$root/ready" ] && kill -0 $running 2>/dev/null || break
  sleep 0.1
done
[ -e "$root/ready" ] || fail "the run did not start: $(cat "$root/seen")"

"$top/tools/stage" "$build" "$root"
second=$(readlink "$root/.current")
[ "$second" != "$first" ] || fail "a changed tree was not staged anew"
[ -d "$root/$first" ] || fail "the tree in use was removed"
newer=$(BUILD_ROOT="$root" "$top/tools/sandbox" sh -c "cat $marker 2>/dev/null || echo none")
[ "$newer" = none ] || fail "a new run got the old tree"

echo >&7; exec 7>&-
wait
size=$(stat -c %s "$build/files/Components/Converter/velSysInfo.so")
want=$(printf 'first\nfirst\n%s\n%s' "$size" "$(ls "$root/stage$pictures" | wc -l)")
[ "$(cat "$root/seen")" = "$want" ] || fail "the running one saw:"$'\n'"$(cat "$root/seen")"

"$top/tools/stage" "$build" "$root"
[ "$(readlink "$root/.current")" = "$second" ] || fail "an unchanged tree was staged anew"
[ ! -e "$root/$first" ] || fail "the old tree stayed after its run ended"
