# One CTest test per test function of a QtTest program, so the cases run in parallel
# and a failure names its case: NAME.Function runs EXECUTABLE Function. The functions
# are the "  void Name();" declarations of SOURCE (the test class's slots).
function(pagora_qt_test_cases name executable source)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "ENVIRONMENT" ${ARGN})
  file(STRINGS ${source} declarations REGEX "^  void [A-Za-z0-9_]+\\(\\)")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  if(NOT declarations)
    message(FATAL_ERROR "${source} declares no test functions")
  endif()
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^  void ([A-Za-z0-9_]+)\\(\\).*" "\\1" function "${declaration}")
    add_test(NAME ${name}.${function} COMMAND ${executable} ${function})
    set_tests_properties(${name}.${function} PROPERTIES
      ENVIRONMENT "${T_ENVIRONMENT}" TIMEOUT ${T_TIMEOUT} LABELS ${T_LABEL})
  endforeach()
endfunction()
