#!/usr/bin/env bash
# A translation template as its target writes it: the header first, UTF-8, and every text that
# the catalogues translate.
# Usage: template_check.sh BUILD_DIR TARGET POT PO...
set -euo pipefail
build=$1 target=$2 pot=$3; shift 3
fail() { echo "template $(basename "$pot"): $*" >&2; exit 1; }
out=$(cmake --build "$build" --target "$target" 2>&1) || fail "not made:"$'\n'"$out"
first=$(grep -m1 '^msgid ' "$pot")
[ "$first" = 'msgid ""' ] || fail "starts with $first, not with its header"
header=$(sed -n '/^msgid ""$/,/^$/p' "$pot" | head -n 30)
grep -q 'Content-Type: text/plain; charset=UTF-8\\n' <<<"$header" || fail "its header says:"$'\n'"$header"
for po in "$@"; do
  msgcmp --use-untranslated "$pot" "$po" || fail "lacks texts that $po translates"
done
