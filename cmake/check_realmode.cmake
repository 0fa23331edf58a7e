# Compiles every driver source with the real-mode flags and fails on the first
# error: the driver must stay freestanding (no heap, exceptions, RTTI,
# iostreams or library code that needs a hosted runtime).
file(GLOB_RECURSE sources ${SOURCE_DIR}/driver/*.cpp)
list(FILTER sources EXCLUDE REGEX "/driver/port/native/")
file(MAKE_DIRECTORY ${OUT_DIR})
set(failed 0)
foreach(src ${sources})
  get_filename_component(name ${src} NAME_WE)
  execute_process(
    COMMAND ${CXX} -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti
            -fno-asynchronous-unwind-tables -fno-pic -Os -Werror
            -I${SOURCE_DIR} -I${SOURCE_DIR}/driver/port/realmode -c ${src} -o ${OUT_DIR}/${name}.o
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message("${src}:\n${err}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "driver sources do not compile as freestanding real-mode code")
endif()
