# Cross build for the receivers: ARM hard-float Linux, with Debian's multiarch cross compiler and
# the target's Python headers (libpython3.11-dev:armhf). Binaries built here run on this machine
# under qemu-arm, which CTest uses to list and run the GoogleTest cases.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ARMHF_TRIPLE arm-linux-gnueabihf)
set(CMAKE_LIBRARY_ARCHITECTURE ${ARMHF_TRIPLE})
set(CMAKE_C_COMPILER ${ARMHF_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ARMHF_TRIPLE}-g++)
# GCC notes that passing some aggregates changed in GCC 7.1; all of the target's C++ is newer.
# A 64-bit time_t (glibc 2.34 or later), so that update stamps after January 2038 still read.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")

find_program(ARMHF_EMULATOR qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ARMHF_EMULATOR})

# Tools run on this machine; headers and libraries come from the target's multiarch folders,
# which the cross compiler and CMAKE_LIBRARY_ARCHITECTURE already put first.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pybind11 and FindPython need an interpreter at configure time. This machine's Python of the
# target's version serves for that; everything target-specific comes from the target's own
# python-config, so the modules get the target's file names.
set(ARMHF_PYTHON_VERSION 3.11)
find_program(ARMHF_PYTHON_CONFIG ${ARMHF_TRIPLE}-python${ARMHF_PYTHON_VERSION}-config REQUIRED)
if(NOT DEFINED Python_EXECUTABLE)
  # Debian's, the same release as the target's; not another of the same version found on PATH.
  find_program(Python_EXECUTABLE python${ARMHF_PYTHON_VERSION} PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
endif()
execute_process(COMMAND ${ARMHF_PYTHON_CONFIG} --includes
                OUTPUT_VARIABLE _armhf_includes OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "-I([^ ]+)" _armhf_include "${_armhf_includes}")
set(Python_INCLUDE_DIR ${CMAKE_MATCH_1} CACHE PATH "The target's Python headers")
execute_process(COMMAND ${ARMHF_PYTHON_CONFIG} --extension-suffix
                OUTPUT_VARIABLE PYTHON_MODULE_EXTENSION OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT PYTHON_MODULE_EXTENSION MATCHES "-${ARMHF_TRIPLE}\\.so$")
  message(FATAL_ERROR "unexpected extension suffix from ${ARMHF_PYTHON_CONFIG}: ${PYTHON_MODULE_EXTENSION}")
endif()
