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

# add_template(DOMAIN SOURCES files... KEYWORDS calls... [EXTRA files...] [CATALOGUES PODIR])
# Target DOMAIN_pot (and the umbrella `pot`) writes DOMAIN.pot into the build folder with
# xgettext: the texts of the sources given to the KEYWORDS calls, which mark what is translated,
# and the entries of the EXTRA .pot files, for texts that no source spells out (cmake/Template.cmake).
# The test DOMAIN_template checks the template and that it holds every text that the catalogues in
# PODIR translate.
find_program(XGETTEXT xgettext REQUIRED)
function(add_template domain)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "CATALOGUES" "SOURCES;KEYWORDS;EXTRA")
  set(pot ${CMAKE_CURRENT_BINARY_DIR}/${domain}.pot)
  set(inputs)
  foreach(f ${ARG_SOURCES} ${ARG_EXTRA})
    file(RELATIVE_PATH f ${CMAKE_SOURCE_DIR} ${f})
    list(APPEND inputs ${f})
  endforeach()
  add_custom_command(OUTPUT ${pot}
    COMMAND ${CMAKE_COMMAND} -DXGETTEXT=${XGETTEXT} -DDOMAIN=${domain} -DOUT=${pot}
            "-DKEYWORDS=${ARG_KEYWORDS}" "-DINPUTS=${inputs}" -P ${PROJECT_SOURCE_DIR}/cmake/Template.cmake
    DEPENDS ${ARG_SOURCES} ${ARG_EXTRA} ${PROJECT_SOURCE_DIR}/cmake/Template.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
  add_custom_target(${domain}_pot DEPENDS ${pot})
  if(NOT TARGET pot)
    add_custom_target(pot)
  endif()
  add_dependencies(pot ${domain}_pot)
  if(BUILD_TESTING AND ARG_CATALOGUES)
    file(GLOB pofiles ${ARG_CATALOGUES}/*.po)
    add_test(NAME ${domain}_template
             COMMAND ${PROJECT_SOURCE_DIR}/tests/delivery/template_check.sh ${CMAKE_BINARY_DIR} ${domain}_pot
                     ${pot} ${pofiles})
  endif()
endfunction()
