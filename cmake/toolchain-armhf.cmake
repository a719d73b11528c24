# Cross build for the receivers: ARM hard-float Linux, with Debian's multiarch cross compiler
# (or another, given as CMAKE_C_COMPILER / CMAKE_CXX_COMPILER) and the target's Python headers.
# Binaries built here run on this machine under qemu-arm, which CTest uses to run the tests.
#
# The receiver's Python, one of:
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

find_program(ARMHF_EMULATOR qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ARMHF_EMULATOR})

# Tools run on this machine; headers and libraries come from the target's folders.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RECEIVER_SYSROOT RECEIVER_PYTHON_CONFIG)
if(RECEIVER_SYSROOT)
  set(CMAKE_SYSROOT ${RECEIVER_SYSROOT})
endif()
if(NOT RECEIVER_PYTHON_CONFIG)
  if(RECEIVER_SYSROOT)
    file(GLOB _configs ${RECEIVER_SYSROOT}/usr/bin/*python3.[0-9]*-config)
    list(LENGTH _configs _n)
    if(NOT _n EQUAL 1)
      message(FATAL_ERROR "RECEIVER_SYSROOT ${RECEIVER_SYSROOT}: ${_n} python3.X-config found in usr/bin "
                          "(${_configs}); name the receiver's one with RECEIVER_PYTHON_CONFIG")
    endif()
    set(RECEIVER_PYTHON_CONFIG ${_configs})
  else()
    find_program(RECEIVER_PYTHON_CONFIG ${ARMHF_TRIPLE}-python3.11-config REQUIRED)
  endif()
endif()

# Everything of the target's Python comes from its python-config: headers, version and ABI.
foreach(_what includes extension-suffix)
  execute_process(COMMAND ${RECEIVER_PYTHON_CONFIG} --${_what} OUTPUT_VARIABLE _out
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(_python_${_what} "${_out}")
endforeach()
string(REGEX MATCHALL "-I[^ ]+" _dirs "${_python_includes}")
list(TRANSFORM _dirs REPLACE "^-I" "")
list(REMOVE_DUPLICATES _dirs)
list(POP_FRONT _dirs _include)
set(Python_INCLUDE_DIR ${_include} CACHE PATH "The receiver's Python headers" FORCE)
foreach(_dir ${_dirs})
  string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${_dir}")
endforeach()
file(STRINGS ${_include}/patchlevel.h _version REGEX "^#define PY_(MAJOR|MINOR)_VERSION")
string(REGEX REPLACE ".*MAJOR_VERSION[ \t]+([0-9]+).*MINOR_VERSION[ \t]+([0-9]+).*" "\\1.\\2"
       RECEIVER_PYTHON_VERSION "${_version}")
# ".cpython-312-arm-linux-gnueabihf.so" -> "cpython-312-arm-linux-gnueabihf"
string(REGEX REPLACE "^\\.(.*)\\.so$" "\\1" _soabi "${_python_extension-suffix}")
if(NOT _soabi MATCHES "-arm-linux-gnueabi(hf)?$")
  message(FATAL_ERROR "${RECEIVER_PYTHON_CONFIG} is not an ARM Python's (extension suffix "
                      "${_python_extension-suffix})")
endif()
set(RECEIVER_PYTHON_SOABI ${_soabi} CACHE INTERNAL "ABI of the receiver's Python")

# pybind11 asks an interpreter on this machine whether Python is a debug build, and nothing
# else: any Python 3 serves for that, the target's own cannot run here.
if(NOT DEFINED Python_EXECUTABLE)
  find_program(Python_EXECUTABLE NAMES python3 HINTS /usr/bin REQUIRED)
endif()
