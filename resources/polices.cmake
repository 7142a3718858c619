# The program's font set-up: its fontconfig configuration and the symbol font "Sarp-Font",
# generated from the icon font of fonts-font-awesome plus glyphs of our own (see sarpfont/).
solvard_embed(POLICES FONTCONFIG ${CMAKE_CURRENT_SOURCE_DIR}/polices/polices.conf)
