# Writes the linker-script line that makes the assembly image's load module at
# least as long as the g++ image's, so that the native build (made for that
# layout) and the assembly image take DOS blocks of one size.
#   cmake -DLAYOUT=t3100_image_layout.hpp -DOUT=image_layout_floor.ld -P image_layout_floor.cmake
file(READ ${LAYOUT} text)
string(REGEX MATCH "kLoadModuleBytes = ([0-9]+)" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${LAYOUT} names no kLoadModuleBytes")
endif()
file(WRITE ${OUT} "image_layout_floor = ${CMAKE_MATCH_1};\n")
