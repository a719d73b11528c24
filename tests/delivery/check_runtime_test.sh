#!/usr/bin/env bash
# tools/check-runtime against fixture modules that each need one thing of the receiver.
# Usage: check_runtime_test.sh AT_LIMIT NEWER_GLIBC EXTRA_LIBRARY ITS_LIBRARY
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/check-runtime"
status=0
while IFS='|' read -r file want; do
  if out=$("$check" "$file" 2>&1); then verdict=ok; else verdict=refused; fi
  if [ "$want" = ok ] && [ "$verdict" = ok ]; then continue; fi
  if [ "$want" != ok ] && [ "$verdict" = refused ] && grep -qF "$want" <<<"$out"; then continue; fi
  echo "FAIL: $file: wanted '$want', got $verdict:"$'\n'"$out" >&2; status=1
done <<CASES
$1|ok
$2|needs symbol version GLIBC_2.36 (newest allowed GLIBC_2.34)
$3|needs library $(basename "$4")
CASES
exit $status
