# Cross build for the receivers: ARM hard-float Linux, with Debian's multiarch cross compiler
# (or another, given as CMAKE_C_COMPILER / CMAKE_CXX_COMPILER). The tests of such a build run
# on this machine under qemu-arm (CMakeLists.txt asks for it only when the tests are built).
#
# The receiver's Python (cmake/ReceiverPython.cmake reads it), one of:
#   RECEIVER_PYTHON_CONFIG  the target's python3.X-config (a shell script, run here)
#   RECEIVER_SYSROOT        the target's root, e.g. an image SDK's target sysroot: the compiler
#                           gets it as its sysroot, and its usr/bin/python3.X-config is taken
# Default: Debian's armhf Python 3.11 (libpython3.11-dev:armhf), which the tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ARMHF_TRIPLE arm-linux-gnueabihf)
set(CMAKE_LIBRARY_ARCHITECTURE ${ARMHF_TRIPLE})
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${ARMHF_TRIPLE}-gcc)
endif()
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${ARMHF_TRIPLE}-g++)
endif()
# GCC notes that passing some aggregates changed in GCC 7.1; all of the target's C++ is newer.
# A 64-bit time_t (glibc 2.34 or later), so that update stamps after January 2038 still read.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")

# Tools run on this machine; headers and libraries come from the target's folders.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# Checks that CMake compiles (try_compile) see the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RECEIVER_SYSROOT)
if(RECEIVER_SYSROOT)
  set(CMAKE_SYSROOT ${RECEIVER_SYSROOT})
endif()
