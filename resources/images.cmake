# Small pictures of the launcher: the ticks of the password rules, the grouping symbol of the column
# chooser and the distribution countries' flags.
file(GLOB _images CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/images/*.png)
foreach(_image ${_images})
  get_filename_component(_nom ${_image} NAME_WE)
  solvard_embed(${_nom} PNG ${_image})
endforeach()
