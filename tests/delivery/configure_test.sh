#!/usr/bin/env bash
# What configure makes of a packager's settings, in fresh build folders of their own: the install
# prefix as given (else /usr), the server host as the module gets it, the Python suite on this
# build's own staged trees, and no benchmarks or staging in a build without tests.
# Usage: configure_test.sh PYTHON
set -euo pipefail
python=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
status=0
check() { if ! eval "$2"; then echo "FAIL: $1" >&2; status=1; fi; }
configure() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DPython_EXECUTABLE="$python" "$@" >"$dir.log" 2>&1 ||
    { echo "FAIL: configure $*:"$'\n'"$(cat "$dir.log")" >&2; exit 1; }
}
cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
targets() { cmake --build "$1" --target help | sed -n 's/^\.\.\. //p'; }

configure "$tmp/tests" -DCMAKE_INSTALL_PREFIX=/opt/x -DKVZ_SERVER_HOST=http://downloads.example.org:8080/
check "the install prefix given is kept" '[ "$(cached "$tmp/tests" CMAKE_INSTALL_PREFIX)" = /opt/x ]'
check "the host reaches the module without its trailing slash" \
  'grep -qF -- "-DKVZ_SERVER_HOST=\\\"http://downloads.example.org:8080\\\"" "$tmp/tests/plugin/kvzPlugins/descargasKVZ/CMakeFiles/descargasKVZ.dir/flags.make"'
pytest=$(cd "$tmp/tests" && ctest -N -V -R '^pytest:test_translation$' | grep 'Test command:' || true)
check "the Python suite runs on this build's staged trees: $pytest" '[[ $pytest == *"\"BUILD_ROOT=$tmp/tests\""* ]]'
check "the build stages its trees" 'targets "$tmp/tests" | grep -qx stage'
check "the benchmarks are built with the tests" 'targets "$tmp/tests" | grep -q "_bench$"'

configure "$tmp/receiver" -DBUILD_TESTING=OFF -DKVZ_SERVER_HOST=https://downloads.example.org
check "the install prefix defaults to /usr" '[ "$(cached "$tmp/receiver" CMAKE_INSTALL_PREFIX)" = /usr ]'
check "no benchmark without tests" '! targets "$tmp/receiver" | grep -q "_bench$"'
check "no staging without tests" '! targets "$tmp/receiver" | grep -qx stage'

# A host the module could not use stops configure, naming the setting.
for host in downloads.example.org http://downloads.example.org/DescargasFirm 'http://a"b' ftp://example.org \
            http://example.org:70000; do
  if cmake -S "$top" -B "$tmp/bad" -DPython_EXECUTABLE="$python" -DKVZ_SERVER_HOST="$host" >"$tmp/bad.log" 2>&1 ||
     ! tr -s ' \n' ' ' <"$tmp/bad.log" | grep -qF "KVZ_SERVER_HOST \"$host\" is not http:// or https://"; then
    echo "FAIL: KVZ_SERVER_HOST=$host was not refused:"$'\n'"$(cat "$tmp/bad.log")" >&2; status=1
  fi
  rm -rf "$tmp/bad"
done
exit $status
