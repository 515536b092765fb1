# The layers of the core, each a library of its own linked only to the layers below
# it. Every build checks the includes of each layer, so a header of a higher layer
# fails the build at the line that names it instead of waiting to be noticed.

# pagora_check_layer(TARGET LAYER DIR ALLOWED...): the include check of one folder.
function(pagora_check_layer target layer dir)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${layer}.layer-checked)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DDIR=${dir} "-DALLOWED=${ARGN}" -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    COMMENT "Checking the includes of the ${layer} layer" VERBATIM)
  add_custom_target(${target}_layer_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()

# pagora_layer(NAME SOURCES ... BELOW layer LIBS ...): a layer of src/NAME built into
# pagora_NAME on top of the layer BELOW (whose own lower layers come with it).
function(pagora_layer name)
  cmake_parse_arguments(L "" "BELOW" "SOURCES;LIBS" ${ARGN})
  add_library(pagora_${name} STATIC ${L_SOURCES})
  target_include_directories(pagora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The modules of pagora-cli hold a copy of the core: it is built for a shared object.
  set_target_properties(pagora_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(allowed ${name})
  if(L_BELOW)
    target_link_libraries(pagora_${name} PUBLIC pagora_${L_BELOW})
    get_property(below_allowed GLOBAL PROPERTY pagora_layer_uses_${L_BELOW})
    list(APPEND allowed ${below_allowed})
  endif()
  if(L_LIBS)
    target_link_libraries(pagora_${name} PRIVATE ${L_LIBS})
  endif()
  set_property(GLOBAL PROPERTY pagora_layer_uses_${name} ${allowed})
  pagora_check_layer(pagora_${name} ${name} ${PROJECT_SOURCE_DIR}/src/${name} ${allowed})
endfunction()

# The layers a target on top of LAYER may include, for folders outside the core.
function(pagora_layer_uses out layer)
  get_property(uses GLOBAL PROPERTY pagora_layer_uses_${layer})
  set(${out} ${uses} PARENT_SCOPE)
endfunction()
