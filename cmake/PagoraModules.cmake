# pagora_module(TARGET NAME): TARGET, a MODULE library, becomes libNAME.so beside the
# programs in the build tree and in LIBEXECDIR/pagora when installed, where the
# programs look for their modules. It shows only the symbols marked for it, and every
# symbol is resolved when it is linked, except in clang's sanitizer build, whose
# runtime is linked into the program that loads the module.
include(GNUInstallDirs)
function(pagora_module target name)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} PREFIX lib
    LIBRARY_OUTPUT_DIRECTORY ${PAGORA_BIN_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pagora)
endfunction()
