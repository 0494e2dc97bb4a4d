# halvorn_add_test(<name> SOURCES ... [LIBS ...] [RESOURCE_LOCK <lock>] [TIMEOUT <s>])
# A Qt Test executable registered with CTest. Every test runs on the offscreen
# platform with a Windows directory of its own, so no test ever touches the
# engineer's real settings.
function(halvorn_add_test name)
  cmake_parse_arguments(T "" "RESOURCE_LOCK;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(windir ${CMAKE_CURRENT_BINARY_DIR}/windir-${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALVORN_WINDIR=${windir};HALVORN_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()
