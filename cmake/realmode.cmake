# Builds T3100.DRV: the driver sources compiled as 16-bit real-mode code,
# linked into one segment, flattened and packed into a DOS MZ image.
find_program(T3100_REALMODE_CXX NAMES g++ REQUIRED)
find_program(T3100_LD NAMES ld REQUIRED)
find_program(T3100_OBJCOPY NAMES objcopy REQUIRED)

set(T3100_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(T3100_IMAGE ${CMAKE_BINARY_DIR}/T3100.DRV)
set(T3100_REALMODE_FLAGS
  -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti
  -fno-asynchronous-unwind-tables -fno-pic -Os
  -fno-threadsafe-statics -fno-stack-protector -fno-tree-loop-distribute-patterns -malign-data=abi -mpreferred-stack-boundary=2 -fomit-frame-pointer -ffunction-sections -fdata-sections
  -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
  -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/driver/port/realmode)

file(GLOB_RECURSE T3100_RM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/driver/*.cpp ${CMAKE_SOURCE_DIR}/driver/*.S)
list(FILTER T3100_RM_SOURCES EXCLUDE REGEX "/driver/port/native/")
file(GLOB_RECURSE T3100_RM_HEADERS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/driver/*.hpp ${CMAKE_SOURCE_DIR}/driver/*.def)

set(T3100_RM_DIR ${CMAKE_BINARY_DIR}/realmode)
set(T3100_RM_OBJECTS)
foreach(src ${T3100_RM_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REPLACE "/" "_" objname ${rel})
  set(obj ${T3100_RM_DIR}/${objname}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_RM_DIR}
    COMMAND ${T3100_REALMODE_CXX} ${T3100_REALMODE_FLAGS} -c ${src} -o ${obj}
    DEPENDS ${src} ${T3100_RM_HEADERS}
    COMMENT "Real-mode compile ${rel}" VERBATIM)
  list(APPEND T3100_RM_OBJECTS ${obj})
endforeach()

set(T3100_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/driver/port/realmode/driver.ld)
set(T3100_ELF ${T3100_RM_DIR}/T3100.elf)
add_custom_command(OUTPUT ${T3100_ELF}
  COMMAND ${T3100_LD} -m elf_i386 -nostdlib --gc-sections --no-warn-rwx-segments -T ${T3100_LINKER_SCRIPT} -Map ${T3100_RM_DIR}/T3100.map
          -o ${T3100_ELF} ${T3100_RM_OBJECTS}
  DEPENDS ${T3100_RM_OBJECTS} ${T3100_LINKER_SCRIPT}
  COMMENT "Linking the real-mode driver" VERBATIM)

add_executable(t3100_mzpack tools/mzpack.cpp)
target_compile_options(t3100_mzpack PRIVATE ${T3100_WARNINGS})

add_custom_command(OUTPUT ${T3100_IMAGE} ${T3100_GENERATED_DIR}/t3100_image_layout.hpp
  COMMAND ${T3100_OBJCOPY} -O binary -R .imageinfo ${T3100_ELF} ${T3100_RM_DIR}/T3100.bin
  COMMAND ${T3100_OBJCOPY} -O binary -j .imageinfo --set-section-flags .imageinfo=alloc,load,contents
          ${T3100_ELF} ${T3100_RM_DIR}/T3100.info
  COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_GENERATED_DIR}
  COMMAND t3100_mzpack ${T3100_RM_DIR}/T3100.bin ${T3100_RM_DIR}/T3100.info
          ${T3100_IMAGE} ${T3100_GENERATED_DIR}/t3100_image_layout.hpp
  DEPENDS ${T3100_ELF} t3100_mzpack
  COMMENT "Packing T3100.DRV" VERBATIM)
# Where each piece of the driver's state lies in the image, beside it.
set(T3100_STATE_LAYOUT ${T3100_IMAGE}.state)
add_executable(t3100_statelayout tools/statelayout.cpp)
target_include_directories(t3100_statelayout PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(t3100_statelayout PRIVATE ${T3100_WARNINGS})
add_custom_command(OUTPUT ${T3100_STATE_LAYOUT}
  COMMAND t3100_statelayout ${T3100_ELF} ${T3100_STATE_LAYOUT}
  DEPENDS ${T3100_ELF} t3100_statelayout
  COMMENT "Writing the image's state layout" VERBATIM)
add_custom_target(t3100_image ALL DEPENDS ${T3100_IMAGE} ${T3100_STATE_LAYOUT})
