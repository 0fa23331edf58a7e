# The page's browser tests, run by CTest: one setup test builds the page
# (scripts/web.sh --build-only, the emscripten build in its own directory)
# and installs the npm packages; each test file then drives the system
# Chromium against the built page and the tool of this build.
find_program(T3100_NODE node REQUIRED)
set(T3100_WEB_OUT ${CMAKE_BINARY_DIR}/web)

add_test(NAME web_page_build
  COMMAND ${CMAKE_COMMAND} -E env T3100_HOST_BUILD=${CMAKE_BINARY_DIR} T3100_WEB_OUT=${T3100_WEB_OUT}
          T3100_WASM_BUILD=${CMAKE_BINARY_DIR}/wasm bash ${CMAKE_SOURCE_DIR}/scripts/web.sh --build-only)
set_tests_properties(web_page_build PROPERTIES FIXTURES_SETUP web_page TIMEOUT 900)

file(GLOB T3100_WEB_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/tests/*.test.mjs)
foreach(src ${T3100_WEB_TESTS})
  get_filename_component(name ${src} NAME)
  string(REGEX REPLACE "\\.test\\.mjs$" "" name ${name})
  add_test(NAME web_page_${name} COMMAND ${T3100_NODE} --test --test-timeout=240000 ${src})
  set_tests_properties(web_page_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300
    ENVIRONMENT "T3100_WEB_DIR=${T3100_WEB_OUT};T3100_TOOL=$<TARGET_FILE:t3100>;T3100_EXAMPLES=${CMAKE_SOURCE_DIR}/examples;T3100_WEB_FIGURES=${CMAKE_BINARY_DIR}/web-figures")
endforeach()
