#!/usr/bin/env bash
# ./run checks its arguments before it starts any work: what a command does not take is refused
# with the usage on stderr and exit 2, and nothing is built or installed; what it takes reaches
# the work, ctest's options passed on as given.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# The work a command would start, stubbed: each call is logged, and none does anything.
mkdir "$tmp/stubs"
for tool in cmake ctest apt-get sudo make; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/work.log"\n' "$tool" "$tmp" > "$tmp/stubs/$tool"
done
printf '#!/bin/sh\nexit 0\n' > "$tmp/stubs/dpkg"   # every package there
chmod +x "$tmp/stubs"/*
run() { (cd "$tmp" && PATH="$tmp/stubs:$PATH" BUILD_ROOT="$tmp/build" "$top/run" "$@" >"$tmp/out" 2>"$tmp/err"); }

status=0
fail() { echo "FAIL: ./run $1: $2"$'\n'"stdout: $(cat "$tmp/out")"$'\n'"stderr: $(cat "$tmp/err")" >&2; status=1; }
while IFS='|' read -r args want; do
  rm -f "$tmp/work.log"
  eval "set -- $args"
  if run "$@"; then code=0; else code=$?; fi
  if [ $code != 2 ]; then fail "$args" "exit $code, not 2"
  elif ! grep -q '^usage: ./run' "$tmp/err" || ! grep -qF -- "$want" "$tmp/err"; then fail "$args" "wanted '$want' and the usage on stderr"
  elif [ -s "$tmp/out" ]; then fail "$args" "printed on stdout"
  elif [ -e "$tmp/work.log" ] || [ -e "$tmp/build" ]; then fail "$args" "started work: $(cat "$tmp/work.log" 2>/dev/null)"
  fi
done <<'CASES'
nosuch|unknown command 'nosuch'
test --nosuch|test: unknown argument '--nosuch'
test -N --nosuch|test: unknown argument '--nosuch'
test --sanitize extra|test: unknown argument 'extra'
test -R|test: -R needs a REGEX
test -j abc|test: -j needs a positive number
test -jx|test: unknown argument '-jx'
test --repeat 3|test: --repeat needs MODE:N
build extra|build: takes no arguments
bench nosuch|bench: unknown argument 'nosuch'
bench --rounds abc|bench: --rounds needs a positive number
bench --rounds 0|bench: --rounds needs a positive number
bench --rounds|bench: --rounds needs a positive number
bench --language 'e s'|bench: --language needs a language CODE
demo --nosuch|demo: unknown argument '--nosuch'
demo --keys|demo: --keys needs KEYS
demo --bar extra|demo: unknown argument 'extra'
py|py: SCRIPT missing
py no-such-script.py|py: no such script: no-such-script.py
cross nosuch|cross: unknown argument 'nosuch'
cross test --nosuch|cross test: pytest does not take these PYTEST ARGS: --nosuch
cross test no-such-folder|cross test: pytest does not take these PYTEST ARGS: no-such-folder
fuzz abc|fuzz: takes one positive number of SECONDS
fuzz 0|fuzz: takes one positive number of SECONDS
fuzz 10 20|fuzz: takes one positive number of SECONDS
CASES

# Taken: the work starts with the options as given; --sanitize counts wherever it stands.
while IFS='|' read -r args want; do
  rm -f "$tmp/work.log"
  eval "set -- $args"
  if run "$@"; then code=0; else code=$?; fi
  if [ $code = 2 ] || ! grep -qxF -- "$want" "$tmp/work.log" 2>/dev/null; then
    fail "$args" "exit $code; wanted the work '$want', got: $(cat "$tmp/work.log" 2>/dev/null)"
  fi
done <<CASES
test -N --sanitize -R 'a b' -j4 --repeat until-fail:2|ctest --output-on-failure -N -R a b -j4 --repeat until-fail:2
test --sanitize|cmake --build $tmp/build/sanitize/native -j$(nproc)
test|ctest --output-on-failure
bench --rounds 3 --language es_ES|cmake --build $tmp/build/native -j$(nproc)
CASES

# Asked for, the usage goes to stdout and nothing starts.
for ask in help --help -h; do
  rm -f "$tmp/work.log"
  if ! run "$ask" || ! grep -q '^usage: ./run' "$tmp/out" || [ -e "$tmp/work.log" ]; then
    fail "$ask" "wanted the usage on stdout, exit 0 and no work"
  fi
done

# ./run py builds what changed first, also when trees are staged already, and its stdout is the
# script's alone: the build's messages go to stderr.
rm -f "$tmp/work.log"
mkdir -p "$tmp/build/stage/usr" "$tmp/build/host-stage/usr"
printf '#!/bin/sh\necho "cmake $*" >> "%s/work.log"\necho "[ 50%%] Building CXX object"\n' "$tmp" > "$tmp/stubs/cmake"
echo 'print("the script")' > "$tmp/script.py"
if ! run py script.py || [ "$(cat "$tmp/out")" != "the script" ] || ! grep -q '^cmake --build' "$tmp/work.log" ||
   ! grep -q 'Building CXX object' "$tmp/err"; then
  fail "py script.py" "wanted a build, its messages on stderr, and the script's line alone on stdout"
fi
exit $status
