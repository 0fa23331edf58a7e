# Compiles every driver source freestanding, without exceptions or RTTI, and
# fails on the first error: the driver must need no hosted runtime (no heap,
# exceptions, RTTI, iostreams or library code beyond the freestanding headers).
file(GLOB_RECURSE sources ${SOURCE_DIR}/driver/*.cpp)
file(MAKE_DIRECTORY ${OUT_DIR})
set(failed 0)
foreach(src ${sources})
  get_filename_component(name ${src} NAME_WE)
  execute_process(
    COMMAND ${CXX} -std=c++20 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -Os -Werror
            -I${SOURCE_DIR} -I${SOURCE_DIR}/driver/port/native -I${GENERATED_DIR} -c ${src} -o ${OUT_DIR}/${name}.o
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message("${src}:\n${err}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "driver sources do not compile freestanding")
endif()
