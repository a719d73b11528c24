# Sourced by the SDK tests: stand_in_sdk DIR [PYCONFIG_H] makes DIR a stand-in of an image SDK's
# target sysroot for Python 3.11 from Debian's armhf packages: the headers (with pyconfig.h, by
# default the armhf one, in their folder as an SDK has it) and python3.11-config in usr/bin.
# Nothing else: no pybind11, no libraries (the cross compiler has its own C and C++ runtime).
stand_in_sdk() {
  local dir=$1 pyconfig=${2:-/usr/include/arm-linux-gnueabihf/python3.11/pyconfig.h}
  mkdir -p "$dir/usr/include" "$dir/usr/bin"
  cp -r /usr/include/python3.11 "$dir/usr/include/"
  cp "$pyconfig" "$dir/usr/include/python3.11/pyconfig.h"
  cp /usr/bin/arm-linux-gnueabihf-python3.11-config "$dir/usr/bin/python3.11-config"
}
