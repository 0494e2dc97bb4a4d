# HALVORN_SANITIZE: every target built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and any report ends the program that has it, so
# that a test fails on it.
option(HALVORN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(HALVORN_TEST_ENVIRONMENT "")
if(HALVORN_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer)
  add_compile_definitions(HALVORN_SANITIZE=1)
  add_link_options(${sanitizers})
  # Process tests preload their UI driver into the programs, which puts it
  # before the sanitizer runtime in the list of libraries.
  set(HALVORN_ASAN_OPTIONS verify_asan_link_order=0)
  list(APPEND HALVORN_TEST_ENVIRONMENT
    "ASAN_OPTIONS=${HALVORN_ASAN_OPTIONS}"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# halvorn_add_test(<name> SOURCES ... [LIBS ...] [ARGS ...] [RESOURCE_LOCK <lock>]
#                  [TIMEOUT <s>] [LAUNCHER <command>])
# A Qt Test executable registered with CTest. Every test runs on the offscreen
# platform with a Windows directory it makes itself, so no test ever touches the
# engineer's real settings, also when run by hand. With LAUNCHER the test runs as
# `<command> <test program> <args>`.
function(halvorn_add_test name)
  cmake_parse_arguments(T "" "RESOURCE_LOCK;TIMEOUT;LAUNCHER" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  if(T_LAUNCHER)
    add_test(NAME ${name} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${name}> ${T_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Each test makes its own Windows directory before main (own_windir.h).
  target_link_libraries(${name} PRIVATE halvorn_test_windir)
  set(environment QT_QPA_PLATFORM=offscreen HALVORN_BIN_DIR=${CMAKE_BINARY_DIR}/bin
                  ${HALVORN_TEST_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()
