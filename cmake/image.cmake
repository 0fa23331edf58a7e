# Builds T3100.DRV: the constant tables generated from the C++ driver's data,
# every image/**/*.S assembled for the 80286 (GNU as through the C
# preprocessor), one flat segment linked by image/image.ld, packed into a DOS
# MZ image by t3100_mzpack; beside it the layout header the native build is
# made for and the state layout the harness reads.
find_program(T3100_GCC NAMES gcc REQUIRED)
find_program(T3100_LD NAMES ld REQUIRED)
find_program(T3100_OBJCOPY NAMES objcopy REQUIRED)

set(T3100_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(T3100_IMAGE ${CMAKE_BINARY_DIR}/T3100.DRV)
set(T3100_STATE_LAYOUT ${T3100_IMAGE}.state)
set(T3100_IMAGE_DIR ${CMAKE_BINARY_DIR}/image)
set(T3100_IMAGE_TABLES_DIR ${T3100_IMAGE_DIR}/tables)

add_executable(t3100_mzpack tools/mzpack.cpp)
target_compile_options(t3100_mzpack PRIVATE ${T3100_WARNINGS})
add_executable(t3100_statelayout tools/statelayout.cpp)
target_include_directories(t3100_statelayout PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(t3100_statelayout PRIVATE ${T3100_WARNINGS})
add_executable(t3100_image_tables tools/image_tables.cpp driver/frame/texts.cpp)
target_include_directories(t3100_image_tables PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/driver/port/native)
target_compile_options(t3100_image_tables PRIVATE ${T3100_WARNINGS})

set(T3100_IMAGE_TABLES
  constants.inc graphics_state.inc graphics_state_layout.inc banner.inc texts.inc colour_table.inc masks.inc
  font8x8.inc cursor_planes.inc stroke_font.inc triple_line_offsets.inc packed_tables.inc)
list(TRANSFORM T3100_IMAGE_TABLES PREPEND ${T3100_IMAGE_TABLES_DIR}/ OUTPUT_VARIABLE T3100_IMAGE_TABLE_FILES)
add_custom_command(OUTPUT ${T3100_IMAGE_TABLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_IMAGE_TABLES_DIR}
  COMMAND t3100_image_tables ${T3100_IMAGE_TABLES_DIR}
  DEPENDS t3100_image_tables
  COMMENT "Generating the image's tables" VERBATIM)

# -m32 only picks the 32-bit ELF object format: the code is .code16 and
# .arch i286 in every file.
file(GLOB_RECURSE T3100_IMAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/image/*.S)
file(GLOB_RECURSE T3100_IMAGE_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/image/*.inc)
set(T3100_IMAGE_OBJECTS)
foreach(src ${T3100_IMAGE_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REPLACE "/" "_" objname ${rel})
  set(obj ${T3100_IMAGE_DIR}/obj/${objname}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_IMAGE_DIR}/obj
    COMMAND ${T3100_GCC} -m32 -c -x assembler-with-cpp -Wa,--fatal-warnings
            -I${CMAKE_SOURCE_DIR} -I${T3100_IMAGE_TABLES_DIR} ${src} -o ${obj}
    DEPENDS ${src} ${T3100_IMAGE_HEADERS} ${T3100_IMAGE_TABLE_FILES} ${CMAKE_SOURCE_DIR}/driver/frame/entry_list.def
    COMMENT "Assembling ${rel}" VERBATIM)
  list(APPEND T3100_IMAGE_OBJECTS ${obj})
endforeach()

set(T3100_ELF ${T3100_IMAGE_DIR}/T3100.elf)
add_custom_command(OUTPUT ${T3100_ELF}
  COMMAND ${T3100_LD} -m elf_i386 -nostdlib --no-warn-rwx-segments
          -T ${CMAKE_SOURCE_DIR}/image/image.ld -Map ${T3100_IMAGE_DIR}/T3100.map -o ${T3100_ELF} ${T3100_IMAGE_OBJECTS}
  DEPENDS ${T3100_IMAGE_OBJECTS} ${CMAKE_SOURCE_DIR}/image/image.ld
  COMMENT "Linking the image" VERBATIM)

add_custom_command(OUTPUT ${T3100_IMAGE} ${T3100_GENERATED_DIR}/t3100_image_layout.hpp
  COMMAND ${T3100_OBJCOPY} -O binary -R .imageinfo ${T3100_ELF} ${T3100_IMAGE_DIR}/T3100.bin
  COMMAND ${T3100_OBJCOPY} -O binary -j .imageinfo --set-section-flags .imageinfo=alloc,load,contents
          ${T3100_ELF} ${T3100_IMAGE_DIR}/T3100.info
  COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_GENERATED_DIR}
  COMMAND t3100_mzpack ${T3100_IMAGE_DIR}/T3100.bin ${T3100_IMAGE_DIR}/T3100.info
          ${T3100_IMAGE} ${T3100_GENERATED_DIR}/t3100_image_layout.hpp
  DEPENDS ${T3100_ELF} t3100_mzpack
  COMMENT "Packing T3100.DRV" VERBATIM)
# Where each piece of the driver's state lies in the image, beside it.
add_custom_command(OUTPUT ${T3100_STATE_LAYOUT}
  COMMAND t3100_statelayout ${T3100_ELF} ${T3100_STATE_LAYOUT}
  DEPENDS ${T3100_ELF} t3100_statelayout
  COMMENT "Writing the image's state layout" VERBATIM)
add_custom_target(t3100_image ALL DEPENDS ${T3100_IMAGE} ${T3100_STATE_LAYOUT})
