# Installs the build into WORK_DIR/prefix, builds examples/embed against it
# with find_package and with pkg-config, runs both, and runs the installed
# tool, which must find the installed image by itself.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCONFIG=... -DCXX=...
#         -DCXX_FLAGS=... -DSANITIZE=ON|OFF -P install_test.cmake
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(flags "${CXX_FLAGS}")
if(SANITIZE)
  string(APPEND flags " -fsanitize=address,undefined")
endif()

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})

# find_package(t3100drv) and the namespaced target.
run("configuring the example" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/embed -B ${WORK_DIR}/embed
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${flags}")
run("building the example" ${CMAKE_COMMAND} --build ${WORK_DIR}/embed)
run("the example" ${WORK_DIR}/embed/embed_t3100 ${WORK_DIR}/embed.pbm)
if(NOT last_output MATCHES "builds agree: yes")
  message(FATAL_ERROR "unexpected output of the example:\n${last_output}")
endif()
message(STATUS "find_package build: ${last_output}")

# pkg-config.
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB pc_file ${prefix}/*/pkgconfig/t3100drv.pc ${prefix}/*/*/pkgconfig/t3100drv.pc)
if(NOT pc_file)
  message(FATAL_ERROR "no t3100drv.pc installed under ${prefix}")
endif()
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run("pkg-config" ${PKG_CONFIG} --cflags --libs t3100drv)
string(STRIP "${last_output}" pc_flags)
separate_arguments(pc_args UNIX_COMMAND "${pc_flags}")
separate_arguments(extra UNIX_COMMAND "${flags}")
run("compiling the example with pkg-config" ${CXX} ${extra} ${SOURCE_DIR}/examples/embed/embed_t3100.cpp
    -o ${WORK_DIR}/embed_pc ${pc_args})
run("the pkg-config example" ${WORK_DIR}/embed_pc)
if(NOT last_output MATCHES "builds agree: yes")
  message(FATAL_ERROR "unexpected output of the pkg-config example:\n${last_output}")
endif()

# The installed tool, away from the build tree's image.
run("the installed tool" ${prefix}/bin/t3100 demo --fb ${WORK_DIR}/demo.fb)
file(SIZE ${WORK_DIR}/demo.fb size)
if(NOT size EQUAL 32768)
  message(FATAL_ERROR "the installed tool wrote ${size} bytes of video memory")
endif()
run("the installed tool's info" ${prefix}/bin/t3100 info)
if(NOT last_output MATCHES "^${prefix}/share/t3100drv/T3100.DRV")
  message(FATAL_ERROR "the installed tool did not use the installed image:\n${last_output}")
endif()
