#!/usr/bin/env bash
# A receiver Python setting that cannot serve stops configure with one message that names the
# setting, the file and what is wrong, and nothing after it.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tests/delivery/stand_in_sdk.sh"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/configs"
cp /usr/bin/arm-linux-gnueabihf-python3.11-config "$tmp/configs/not-executable"
chmod -x "$tmp/configs/not-executable"
printf '#!/bin/sh\necho "python-config: broken" >&2\nexit 1\n' > "$tmp/configs/failing"
printf '#!/bin/sh\necho "-I/usr/include/python3.11"\n[ "$1" != --extension-suffix ] || echo .cpython-311-x86_64-linux-gnu.so\n' \
  > "$tmp/configs/x86-64"
chmod +x "$tmp/configs/failing" "$tmp/configs/x86-64"
stand_in_sdk "$tmp/x86-64-headers" /usr/include/x86_64-linux-gnu/python3.11/pyconfig.h
mkdir -p "$tmp/two-configs/usr/bin" && touch "$tmp/two-configs/usr/bin/python3.11-config" "$tmp/two-configs/usr/bin/python3.12-config"

status=0 n=0
while IFS='|' read -r setting value want; do
  n=$((n + 1))
  if out=$(cmake -S "$top" -B "$tmp/build$n" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-armhf.cmake" \
                 -DBUILD_TESTING=OFF -DKVZ_SERVER_HOST=http://downloads.example.org "-D$setting=$value" 2>&1); then
    echo "FAIL: $setting=$value: configure went through" >&2; status=1; continue
  fi
  errors=$(grep -c '^CMake Error' <<<"$out" || true)
  if ! grep -qF -- "$want" <<<"$(tr -s ' \n' ' ' <<<"$out")" || [ "$errors" != 1 ]; then
    echo "FAIL: $setting=$value: wanted one error with '$want', got:"$'\n'"$out" >&2; status=1
  fi
done <<CASES
RECEIVER_PYTHON_CONFIG|$tmp/configs/missing|RECEIVER_PYTHON_CONFIG $tmp/configs/missing: no such file
RECEIVER_PYTHON_CONFIG|$tmp/configs|RECEIVER_PYTHON_CONFIG $tmp/configs: a folder, not a python3.X-config
RECEIVER_PYTHON_CONFIG|$tmp/configs/not-executable|RECEIVER_PYTHON_CONFIG $tmp/configs/not-executable: cannot be run (Permission denied)
RECEIVER_PYTHON_CONFIG|$tmp/configs/failing|RECEIVER_PYTHON_CONFIG $tmp/configs/failing: --includes failed with exit status 1: python-config: broken
RECEIVER_PYTHON_CONFIG|$tmp/configs/x86-64|RECEIVER_PYTHON_CONFIG $tmp/configs/x86-64: not an ARM Python's
RECEIVER_SYSROOT|$tmp/x86-64-headers|RECEIVER_SYSROOT $tmp/x86-64-headers: its Python config $tmp/x86-64-headers/usr/bin/python3.11-config: its headers ($tmp/x86-64-headers/usr/include/python3.11) do not compile for this target
RECEIVER_SYSROOT|$tmp/no-such-root|RECEIVER_SYSROOT $tmp/no-such-root: no such folder
RECEIVER_SYSROOT|$tmp/two-configs|RECEIVER_SYSROOT $tmp/two-configs: 2 python3.X-config found in usr/bin
CASES
exit $status
