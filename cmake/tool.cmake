# The t3100 tool's extras: libpng for the host library's PNG writer, the demo
# scene built into the tool, and what the tool's tests need.
find_package(PNG REQUIRED)
target_link_libraries(t3100_host PUBLIC PNG::PNG)

set(T3100_DEMO_SCENE ${CMAKE_SOURCE_DIR}/examples/demo.t3100)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${T3100_DEMO_SCENE})
file(READ ${T3100_DEMO_SCENE} T3100_DEMO_SCENE_TEXT)
configure_file(${CMAKE_SOURCE_DIR}/cmake/demo_scene.cpp.in ${T3100_GENERATED_DIR}/demo_scene.cpp @ONLY)
target_sources(t3100 PRIVATE ${T3100_GENERATED_DIR}/demo_scene.cpp)
target_include_directories(t3100 PRIVATE ${CMAKE_SOURCE_DIR})

# The test that runs the tool itself.
if(T3100_TESTS)
  add_dependencies(tool_cli_test t3100)
  target_compile_definitions(tool_cli_test PRIVATE
    T3100_TOOL="$<TARGET_FILE:t3100>" T3100_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples"
    T3100_VERSION="${PROJECT_VERSION}")
endif()
