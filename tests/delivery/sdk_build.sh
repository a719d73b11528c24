#!/usr/bin/env bash
# The README's example of a receiver build from an image SDK, run as written, against a stand-in
# SDK sysroot on a machine without qemu-arm: it gives the receiver tree, the same files as the
# default install of BUILD_DIR, every module built for armhf and the SDK's Python, warning-free.
# Needs a private mount namespace (root with CAP_SYS_ADMIN, or user namespaces), in which
# qemu-arm is hidden.
# Usage: sdk_build.sh BUILD_DIR
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tests/delivery/stand_in_sdk.sh"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail() { echo "SDK build: $*" >&2; exit 1; }

export SDK_TARGET_SYSROOT="$tmp/sdk" IMAGE_ROOT="$tmp/image"
stand_in_sdk "$SDK_TARGET_SYSROOT"
# The example's commands, with a server host and a build folder of this test's own.
example=$(awk '/^- \*\*Example\*\*/ {on = 1; next} on && /^- \*\*/ {exit} on && /^      / {sub(/^      /, ""); print}' \
          "$top/README.md")
[ -n "$example" ] || fail "no example in README.md"
example=${example//build\/receiver/$tmp/receiver}
example=${example//http:\/\/.../http://downloads.example.org}

# qemu-arm hidden wherever a search could find it.
hide=""
for d in ${PATH//:/ } /usr/local/bin /usr/bin /bin; do
  [ -e "$d/qemu-arm" ] && hide+="mount --bind /dev/null $d/qemu-arm; "
done
userns=(); [ "$(id -u)" -eq 0 ] || userns=(-r)
if ! out=$(cd "$top" && unshare "${userns[@]}" -m --propagation private bash -euo pipefail -c "$hide
  ! command -v qemu-arm >/dev/null || ! [ -x \"\$(command -v qemu-arm)\" ]
  $example" 2>&1); then
  fail "the example failed:"$'\n'"$out"
fi
grep -q "Modules built for Python 3.11 (ABI cpython-311-arm-linux-gnueabihf)" <<<"$out" ||
  fail "not built for the SDK's Python:"$'\n'"$out"
! grep -E "warning:|CMake Warning" <<<"$out" || fail "the build is not warning-free"

DESTDIR="$tmp/default" cmake --install "$build" >/dev/null
want=$(cd "$tmp/default" && find . -type f | sort)
got=$(cd "$IMAGE_ROOT" && find . -type f | sort)
[ "$got" = "$want" ] || fail "the tree differs from the default install:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
for f in $(find "$IMAGE_ROOT" -name '*.so'); do
  readelf -h "$f" | grep -q 'Flags:.*hard-float ABI' || fail "$f is not built for armhf"
done
"$top/tools/check-runtime" "$IMAGE_ROOT" >/dev/null
