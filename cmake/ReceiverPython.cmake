# The receiver's Python for a cross build (cmake/toolchain-armhf.cmake), from its python3.X-config:
# RECEIVER_PYTHON_CONFIG, else the one in RECEIVER_SYSROOT's usr/bin, else Debian's armhf 3.11.
# Sets RECEIVER_PYTHON_VERSION, RECEIVER_PYTHON_SOABI, Python_INCLUDE_DIR and
# RECEIVER_PYTHON_INCLUDE_DIRS (every headers folder the config names), and an interpreter of
# this machine for pybind11's one question (whether Python is a debug build).
# Every fault of the setting stops configure with one message that names it.
function(receiver_python_fail)
  list(JOIN ARGN "" text)
  message(FATAL_ERROR "${_receiver_python_what}: ${text}")
endfunction()

if(RECEIVER_SYSROOT AND NOT IS_DIRECTORY "${RECEIVER_SYSROOT}")
  message(FATAL_ERROR "RECEIVER_SYSROOT ${RECEIVER_SYSROOT}: no such folder")
endif()
if(RECEIVER_PYTHON_CONFIG)
  set(_config "${RECEIVER_PYTHON_CONFIG}")
  set(_receiver_python_what "RECEIVER_PYTHON_CONFIG ${_config}")
elseif(RECEIVER_SYSROOT)
  file(GLOB _configs ${RECEIVER_SYSROOT}/usr/bin/*python3.[0-9]*-config)
  list(LENGTH _configs _n)
  if(NOT _n EQUAL 1)
    message(FATAL_ERROR "RECEIVER_SYSROOT ${RECEIVER_SYSROOT}: ${_n} python3.X-config found in usr/bin "
                        "(${_configs}); name the receiver's one with RECEIVER_PYTHON_CONFIG")
  endif()
  set(_config "${_configs}")
  set(_receiver_python_what "RECEIVER_SYSROOT ${RECEIVER_SYSROOT}: its Python config ${_config}")
else()
  find_program(_config ${ARMHF_TRIPLE}-python3.11-config NO_CACHE)
  if(NOT _config)
    message(FATAL_ERROR "No receiver Python: set RECEIVER_SYSROOT or RECEIVER_PYTHON_CONFIG, or install "
                        "Debian's libpython3.11-dev:armhf for the default (${ARMHF_TRIPLE}-python3.11-config)")
  endif()
  set(_receiver_python_what "The default Python config ${_config}")
endif()

if(IS_DIRECTORY "${_config}")
  receiver_python_fail("a folder, not a python3.X-config")
elseif(NOT EXISTS "${_config}")
  receiver_python_fail("no such file")
endif()
# Everything of the target's Python comes from its python-config: headers, version and ABI.
foreach(_what includes extension-suffix)
  execute_process(COMMAND ${_config} --${_what} RESULT_VARIABLE _status OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT _status MATCHES "^[0-9]+$")
    receiver_python_fail("cannot be run (${_status})")
  elseif(NOT _status EQUAL 0)
    if(_err)
      set(_err ": ${_err}")
    endif()
    receiver_python_fail("--${_what} failed with exit status ${_status}${_err}")
  endif()
  set(_python_${_what} "${_out}")
endforeach()

string(REGEX MATCHALL "-I[^ ]+" _dirs "${_python_includes}")
list(TRANSFORM _dirs REPLACE "^-I" "")
list(REMOVE_DUPLICATES _dirs)
if(NOT _dirs)
  receiver_python_fail("--includes names no headers folder (it gave \"${_python_includes}\")")
endif()
list(GET _dirs 0 _include)
if(NOT EXISTS "${_include}/patchlevel.h")
  receiver_python_fail("no Python headers in ${_include}, which its --includes names")
endif()
set(RECEIVER_PYTHON_INCLUDE_DIRS ${_dirs})
set(Python_INCLUDE_DIR ${_include} CACHE PATH "The receiver's Python headers" FORCE)
file(STRINGS ${_include}/patchlevel.h _version REGEX "^#define PY_(MAJOR|MINOR)_VERSION")
string(REGEX REPLACE ".*MAJOR_VERSION[ \t]+([0-9]+).*MINOR_VERSION[ \t]+([0-9]+).*" "\\1.\\2"
       RECEIVER_PYTHON_VERSION "${_version}")
# ".cpython-312-arm-linux-gnueabihf.so" -> "cpython-312-arm-linux-gnueabihf"
string(REGEX REPLACE "^\\.(.*)\\.so$" "\\1" _soabi "${_python_extension-suffix}")
if(NOT _soabi MATCHES "-arm-linux-gnueabi(hf)?$")
  receiver_python_fail("not an ARM Python's (extension suffix \"${_python_extension-suffix}\")")
endif()
set(RECEIVER_PYTHON_SOABI ${_soabi} CACHE INTERNAL "ABI of the receiver's Python")

# Headers made for another machine (say, an x86-64 pyconfig.h) fail here and not in the middle
# of the build: Python.h is compiled once with the target's compiler.
set(_probe ${CMAKE_BINARY_DIR}/CMakeFiles/receiver-python)
file(WRITE ${_probe}/probe.cpp "#include <Python.h>\nint receiver_python_probe() { return PY_MINOR_VERSION; }\n")
set(_type ${CMAKE_TRY_COMPILE_TARGET_TYPE})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
try_compile(_compiles ${_probe}/build SOURCES ${_probe}/probe.cpp
            CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${_dirs}" OUTPUT_VARIABLE _log)
set(CMAKE_TRY_COMPILE_TARGET_TYPE ${_type})
if(NOT _compiles)
  string(REGEX MATCH "[^\n]*(error|Error)[^\n]*" _first "${_log}")
  string(STRIP "${_first}" _first)
  receiver_python_fail("its headers (${_dirs}) do not compile for this target with ${CMAKE_CXX_COMPILER}: "
                       "${_first}")
endif()

# pybind11 asks an interpreter on this machine whether Python is a debug build, and nothing
# else: any Python 3 serves for that, the target's own cannot run here.
if(NOT DEFINED Python_EXECUTABLE)
  find_program(Python_EXECUTABLE NAMES python3 HINTS /usr/bin REQUIRED)
endif()
