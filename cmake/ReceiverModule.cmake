# add_receiver_module(TARGET DESTINATION SOURCES...)
# One extension module of the receiver tree, installed as DESTINATION/<output name>.so: the host
# imports it by module name, so the file carries no interpreter tag (pybind11's own check refuses
# it in another Python version). The receivers have little flash: the module is stripped right
# after linking, so that the tests load the very file that is shipped, and its debug information
# is kept beside it as <file>.debug, reached through a debug link. The component `debug` (not in
# the default install) puts it where debuggers look for it: below lib/debug, at the module's path.
function(add_receiver_module target destination)
  pybind11_add_module(${target} MODULE WITHOUT_SOABI NO_EXTRAS ${ARGN})
  # pybind11's extras would strip before the debug information is split off; LTO is kept.
  set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  target_link_options(${target} PRIVATE LINKER:--gc-sections)
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-unneeded --remove-section=.comment
            --add-gnu-debuglink=${file}.debug ${file}
    VERBATIM)
  install(TARGETS ${target} LIBRARY DESTINATION ${destination} COMPONENT receiver)
  install(FILES ${file}.debug DESTINATION lib/debug${CMAKE_INSTALL_PREFIX}/${destination}
          COMPONENT debug EXCLUDE_FROM_ALL)
endfunction()
