# Installs the build, moves the installation elsewhere and builds
# examples/embed against the moved copy with find_package and with
# pkg-config (its flags used unquoted in a shell), runs both away from the
# build tree and checks their picture against the installed tool's; then
# moves the installation once more and checks that a program finds the image
# through T3100_IMAGE or from its place in the prefix's bin/, and that the
# installed tool finds its own.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCONFIG=... -DCXX=...
#         -DCXX_FLAGS=... -DSANITIZE=ON|OFF -P install_test.cmake
set(installed ${WORK_DIR}/installed)
set(prefix ${WORK_DIR}/moved)
set(later ${WORK_DIR}/moved-again)
set(image_dest share/t3100drv/T3100.DRV)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Runs a command in WORK_DIR with T3100_IMAGE unset (or set to IMAGE when
# given); EXPECT_FAILURE turns the check round.
function(run what)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXPECT_FAILURE" "IMAGE" "")
  set(env --unset=T3100_IMAGE)
  if(arg_IMAGE)
    set(env T3100_IMAGE=${arg_IMAGE})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${arg_UNPARSED_ARGUMENTS} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(arg_EXPECT_FAILURE AND rc EQUAL 0)
    message(FATAL_ERROR "${what} succeeded where it should have failed:\n${out}\n${err}")
  elseif(NOT arg_EXPECT_FAILURE AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_output what pattern)
  string(FIND "${last_output}" "${pattern}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no '${pattern}' in its output:\n${last_output}")
  endif()
endfunction()

# The example's picture must be the reference drawn by the installed tool.
function(expect_picture what pbm)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${pbm} ${WORK_DIR}/reference.pbm RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: ${pbm} is not the picture the installed tool draws of the same calls")
  endif()
endfunction()

set(flags "${CXX_FLAGS}")
if(SANITIZE)
  string(APPEND flags " -fsanitize=address,undefined")
endif()

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${installed} --config ${CONFIG})
file(RENAME ${installed} ${prefix})

# The reference picture: the example's script and its InvertRect, drawn by
# the installed tool.
file(READ ${SOURCE_DIR}/examples/embed/embed_t3100.cpp embed_source)
if(NOT embed_source MATCHES "R\"\\(([^)]*)\\)\"" OR NOT embed_source MATCHES "box\\[\\] = {([0-9, ]*)}")
  message(FATAL_ERROR "examples/embed/embed_t3100.cpp no longer has its script and InvertRect box")
endif()
string(REGEX MATCH "R\"\\(([^)]*)\\)\"" script_literal "${embed_source}")
set(scene "${CMAKE_MATCH_1}")
string(REGEX MATCH "box\\[\\] = {([0-9, ]*)}" box_literal "${embed_source}")
string(REPLACE "," "" box "${CMAKE_MATCH_1}")
file(WRITE ${WORK_DIR}/scene.t3100 "${scene}\nInvertRect ${box}\n")
run("the installed tool" ${prefix}/bin/t3100 run ${WORK_DIR}/scene.t3100 --pbm ${WORK_DIR}/reference.pbm)

# find_package(t3100drv) and the namespaced target.
run("configuring the example" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/embed -B ${WORK_DIR}/embed
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${flags}")
run("building the example" ${CMAKE_COMMAND} --build ${WORK_DIR}/embed)
run("the example" ${WORK_DIR}/embed/embed_t3100 ${WORK_DIR}/embed.pbm)
expect_output("the example" "image: ${prefix}/${image_dest}\n")
expect_output("the example" "builds agree: yes")
expect_picture("the example" ${WORK_DIR}/embed.pbm)

# pkg-config, its flags unquoted on a shell's command line; a warning fails.
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB pc_file ${prefix}/*/pkgconfig/t3100drv.pc ${prefix}/*/*/pkgconfig/t3100drv.pc)
if(NOT pc_file)
  message(FATAL_ERROR "no t3100drv.pc installed under ${prefix}")
endif()
get_filename_component(pc_dir ${pc_file} DIRECTORY)
run("the pkg-config build" bash -c
    "export PKG_CONFIG_PATH=${pc_dir}; ${CXX} ${flags} -Werror ${SOURCE_DIR}/examples/embed/embed_t3100.cpp -o ${WORK_DIR}/embed_pc $(${PKG_CONFIG} --cflags --libs t3100drv)")
run("the pkg-config example" ${WORK_DIR}/embed_pc ${WORK_DIR}/embed_pc.pbm)
expect_output("the pkg-config example" "image: ${prefix}/${image_dest}\n")
expect_picture("the pkg-config example" ${WORK_DIR}/embed_pc.pbm)

# Nothing the programs are built from, nor the programs, names the build
# tree's image (the installed tool may: it looks beside itself first).
file(GLOB_RECURSE package_files ${prefix}/include/* ${prefix}/lib/*)
foreach(f ${package_files} ${WORK_DIR}/embed/embed_t3100 ${WORK_DIR}/embed_pc)
  file(STRINGS ${f} names REGEX "T3100\\.DRV")
  foreach(name ${names})
    string(FIND "${name}" "${BUILD_DIR}/T3100.DRV" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${f} names the build tree's image: ${name}")
    endif()
  endforeach()
endforeach()

# Moved after the build: the place it was built against is gone.
file(RENAME ${prefix} ${later})
run("the example after the installation moved" EXPECT_FAILURE ${WORK_DIR}/embed_pc)
expect_output("the example after the installation moved" "${prefix}/${image_dest}: cannot open")
run("the example with T3100_IMAGE" IMAGE ${later}/${image_dest} ${WORK_DIR}/embed_pc)
expect_output("the example with T3100_IMAGE" "image: ${later}/${image_dest}\n")
file(COPY ${WORK_DIR}/embed_pc DESTINATION ${later}/bin)
run("the example in the installation's bin/" ${later}/bin/embed_pc ${WORK_DIR}/in_bin.pbm)
expect_output("the example in the installation's bin/" "image: ${later}/${image_dest}\n")
expect_picture("the example in the installation's bin/" ${WORK_DIR}/in_bin.pbm)

# The floppy image lies beside the driver, as built.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${later}/share/t3100drv/T3100.IMA ${BUILD_DIR}/T3100.IMA
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installation has no T3100.IMA beside the driver, or another than the build's")
endif()

# The installed tool finds its own image.
run("the installed tool's info" ${later}/bin/t3100 info)
if(NOT last_output MATCHES "^${later}/${image_dest}")
  message(FATAL_ERROR "the installed tool did not use the installed image:\n${last_output}")
endif()
