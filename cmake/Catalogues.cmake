# add_catalogues(TARGET DOMAIN PODIR DESTINATION COMPONENT [EXCLUDE_FROM_ALL])
# Compiles PODIR/<lang>.po with msgfmt and installs it as DESTINATION/<lang>/LC_MESSAGES/DOMAIN.mo;
# with EXCLUDE_FROM_ALL only when COMPONENT is installed by name.
find_program(MSGFMT msgfmt REQUIRED)
function(add_catalogues target domain podir destination component)
  file(GLOB pofiles CONFIGURE_DEPENDS ${podir}/*.po)
  set(mofiles)
  foreach(po ${pofiles})
    get_filename_component(lang ${po} NAME_WE)
    set(mo ${CMAKE_CURRENT_BINARY_DIR}/${target}/${lang}/LC_MESSAGES/${domain}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}/${lang}/LC_MESSAGES
      COMMAND ${MSGFMT} --check-format --check-domain -o ${mo} ${po}
      DEPENDS ${po} VERBATIM)
    list(APPEND mofiles ${mo})
    install(FILES ${mo} DESTINATION ${destination}/${lang}/LC_MESSAGES COMPONENT ${component} ${ARGN})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${mofiles})
endfunction()
