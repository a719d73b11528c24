# Benchmarks: programs that embed the interpreter the modules are built for and time them on
# the staged receiver tree, inside the sandbox. They are built with everything else (not for
# the receivers) with the tests, never run by them; ./run bench runs every program named *_bench.
#
#   add_module_benchmark(NAME_bench SOURCE...)
function(add_module_benchmark name)
  if(CMAKE_CROSSCOMPILING OR NOT BUILD_TESTING)
    return()
  endif()
  if(NOT name MATCHES "_bench$")
    message(FATAL_ERROR "benchmark ${name}: ./run bench finds benchmarks by the ending _bench")
  endif()
  # The interpreter's own library, asked of that interpreter, not searched for.
  execute_process(COMMAND ${Python_EXECUTABLE} -c "import sysconfig; print(sysconfig.get_config_var('LIBDIR'))"
                  OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_library(BENCH_LIBPYTHON NAMES python${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}
               HINTS ${libdir} NO_DEFAULT_PATH)
  if(NOT BENCH_LIBPYTHON)
    message(STATUS "benchmark ${name} not built: no libpython${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}")
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${Python_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR}/common/bench
                             ${PROJECT_SOURCE_DIR}/common)
  target_link_libraries(${name} PRIVATE pybind11::headers ${BENCH_LIBPYTHON})
  set_target_properties(${name} PROPERTIES BUILD_RPATH ${libdir})
endfunction()
