# The program's string table ("DRC", from every RESOURCESTRING of src/ and app/) and its French language
# module with the language configuration file that names it, generated at build time.
file(GLOB_RECURSE _sources_chaines CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
     ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/app/*.cpp)
set(SOLVARD_LANGUES_DIR ${CMAKE_BINARY_DIR}/langues CACHE INTERNAL "")
set(SOLVARD_MODULE_LANGUE_NOM "Solvard.fr.langue" CACHE INTERNAL "")
set(_drc ${SOLVARD_LANGUES_DIR}/DRC.rc)
set(_module ${SOLVARD_LANGUES_DIR}/${SOLVARD_MODULE_LANGUE_NOM})
set(_config ${SOLVARD_LANGUES_DIR}/Solvard.lng)
add_custom_command(OUTPUT ${_drc} ${_module} ${_config}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SOLVARD_LANGUES_DIR}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/cmake/drc.py ${_drc} ${_module} ${_config} ${SOLVARD_MODULE_LANGUE_NOM}
          ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/app
  DEPENDS ${_sources_chaines} ${PROJECT_SOURCE_DIR}/cmake/drc.py
  COMMENT "Generating the string table and the French language module")
add_custom_target(solvard_langues ALL DEPENDS ${_drc} ${_module} ${_config})
solvard_embed(DRC RCDATA ${_drc} DEPENDS ${_module} ${_config})

# Puts the language configuration (named after the program) and the module beside a program.
function(solvard_installer_langues target)
  add_dependencies(${target} solvard_langues)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SOLVARD_LANGUES_DIR}/${SOLVARD_MODULE_LANGUE_NOM}
            $<TARGET_FILE_DIR:${target}>/${SOLVARD_MODULE_LANGUE_NOM}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SOLVARD_LANGUES_DIR}/Solvard.lng
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.lng)
  install(FILES ${SOLVARD_LANGUES_DIR}/${SOLVARD_MODULE_LANGUE_NOM} DESTINATION bin)
endfunction()
