# The program is built in layers, one static library per folder, each linking only the
# layers below it:
#   base → reader → model → expr → export → config → gui → app
# An include of a higher layer then fails to link, and tests/layers_test catches the rest.

# tessaly_layer(<folder> <lower layers...> SOURCES <files...>): the library tessaly_<folder>.
function(tessaly_layer folder)
  cmake_parse_arguments(LAYER "" "" "BELOW;SOURCES" ${ARGN})
  add_library(tessaly_${folder} STATIC ${LAYER_SOURCES})
  target_include_directories(tessaly_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(lower IN LISTS LAYER_BELOW)
    target_link_libraries(tessaly_${folder} PUBLIC tessaly_${lower})
  endforeach()
  tessaly_warnings(tessaly_${folder})
endfunction()
