# A library with the real names, in a folder of its own, found on LD_LIBRARY_PATH.
add_library(colctl_binding_library SHARED binding_library.cpp)
target_include_directories(colctl_binding_library PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(colctl_binding_library PROPERTIES
  OUTPUT_NAME colctl32
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binding_library)

halvorn_add_test(test_colctl_binding SOURCES test_colctl_binding.cpp LIBS halvorn_link)
set_target_properties(test_colctl_binding PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(test_colctl_binding colctl_binding_library)
set_property(TEST test_colctl_binding APPEND PROPERTY ENVIRONMENT
  "LD_LIBRARY_PATH=${CMAKE_CURRENT_BINARY_DIR}/binding_library")

# The fake answers like the library and records every call.
halvorn_add_test(test_fake_colctl SOURCES test_fake_colctl.cpp LIBS halvorn_test_support)
