# The program's font set-up: its fontconfig configuration, and the symbol font "Sarp-Font" generated
# from the icon font of fonts-font-awesome (plus glyphs of our own) by sarpfont/generer_sarpfont.py.
solvard_embed(POLICES FONTCONFIG ${CMAKE_CURRENT_SOURCE_DIR}/polices/polices.conf)

# The generator needs fontTools (python3-fonttools): the system interpreter has it.
set(_python_fonttools "")
foreach(_candidat /usr/bin/python3 python3)
  execute_process(COMMAND ${_candidat} -c "import fontTools" RESULT_VARIABLE _r OUTPUT_QUIET ERROR_QUIET)
  if(_r EQUAL 0)
    set(_python_fonttools ${_candidat})
    break()
  endif()
endforeach()
if(NOT _python_fonttools)
  message(FATAL_ERROR "python3-fonttools is needed to build the symbol font (scripts/install-deps.sh)")
endif()
set(_sarp_source /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
set(_sarp_lettres /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(_sarp_table ${PROJECT_SOURCE_DIR}/src/graphics/VrSarpFontCodes.cpp)
set(_sarp_ttf ${CMAKE_CURRENT_BINARY_DIR}/sarpfont.ttf)
add_custom_command(OUTPUT ${_sarp_ttf}
  COMMAND ${_python_fonttools} ${CMAKE_CURRENT_SOURCE_DIR}/sarpfont/generer_sarpfont.py
          ${_sarp_table} ${_sarp_source} ${_sarp_lettres} ${_sarp_ttf}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sarpfont/generer_sarpfont.py ${_sarp_table} ${_sarp_source} ${_sarp_lettres}
  COMMENT "Generating the symbol font Sarp-Font")
solvard_embed(SARPFONT FONT ${_sarp_ttf})
