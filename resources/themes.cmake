# The two visual themes of the skinned windows (colours, metrics and images per element and state).
solvard_embed(THEME_VR VCLSTYLE ${CMAKE_CURRENT_SOURCE_DIR}/themes/clair.json)
solvard_embed(THEME_VRSOMBRE VCLSTYLE ${CMAKE_CURRENT_SOURCE_DIR}/themes/sombre.json)
