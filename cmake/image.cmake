# Builds the assembly image build/<preset>/image/T3100.DRV: the constant
# tables generated from the C++ driver's data, every image/**/*.S assembled
# for the 80286 (GNU as through the C preprocessor), one flat segment linked
# by image/image.ld, packed into a DOS MZ image by t3100_mzpack.
set(T3100_ASM_DIR ${CMAKE_BINARY_DIR}/image)
set(T3100_ASM_TABLES_DIR ${T3100_ASM_DIR}/tables)
set(T3100_ASM_IMAGE ${T3100_ASM_DIR}/T3100.DRV)

add_executable(t3100_image_tables tools/image_tables.cpp driver/frame/texts.cpp)
target_include_directories(t3100_image_tables PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/driver/port/native)
target_compile_options(t3100_image_tables PRIVATE ${T3100_WARNINGS})

set(T3100_ASM_TABLES
  constants.inc graphics_state.inc graphics_state_layout.inc banner.inc texts.inc colour_table.inc row_table.inc masks.inc
  font8x8.inc cursor_planes.inc stroke_font.inc triple_line_offsets.inc)
list(TRANSFORM T3100_ASM_TABLES PREPEND ${T3100_ASM_TABLES_DIR}/ OUTPUT_VARIABLE T3100_ASM_TABLE_FILES)
add_custom_command(OUTPUT ${T3100_ASM_TABLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_ASM_TABLES_DIR}
  COMMAND t3100_image_tables ${T3100_ASM_TABLES_DIR}
  DEPENDS t3100_image_tables
  COMMENT "Generating the assembly image's tables" VERBATIM)

file(GLOB_RECURSE T3100_ASM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/image/*.S)
file(GLOB_RECURSE T3100_ASM_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/image/*.inc)
set(T3100_ASM_OBJECTS)
foreach(src ${T3100_ASM_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REPLACE "/" "_" objname ${rel})
  set(obj ${T3100_ASM_DIR}/obj/${objname}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_ASM_DIR}/obj
    COMMAND ${T3100_REALMODE_CXX} -m32 -c -x assembler-with-cpp -Wa,--fatal-warnings
            -I${CMAKE_SOURCE_DIR} -I${T3100_ASM_TABLES_DIR} ${src} -o ${obj}
    DEPENDS ${src} ${T3100_ASM_HEADERS} ${T3100_ASM_TABLE_FILES} ${CMAKE_SOURCE_DIR}/driver/frame/entry_list.def
    COMMENT "Assembling ${rel}" VERBATIM)
  list(APPEND T3100_ASM_OBJECTS ${obj})
endforeach()

add_custom_command(OUTPUT ${T3100_ASM_DIR}/image_layout_floor.ld
  COMMAND ${CMAKE_COMMAND} -DLAYOUT=${T3100_GENERATED_DIR}/t3100_image_layout.hpp
          -DOUT=${T3100_ASM_DIR}/image_layout_floor.ld -P ${CMAKE_SOURCE_DIR}/cmake/image_layout_floor.cmake
  DEPENDS ${T3100_GENERATED_DIR}/t3100_image_layout.hpp ${CMAKE_SOURCE_DIR}/cmake/image_layout_floor.cmake
  COMMENT "Layout floor of the assembly image" VERBATIM)

set(T3100_ASM_ELF ${T3100_ASM_DIR}/T3100.elf)
add_custom_command(OUTPUT ${T3100_ASM_ELF}
  COMMAND ${T3100_LD} -m elf_i386 -nostdlib --no-warn-rwx-segments -L ${T3100_ASM_DIR}
          -T ${CMAKE_SOURCE_DIR}/image/image.ld -Map ${T3100_ASM_DIR}/T3100.map -o ${T3100_ASM_ELF} ${T3100_ASM_OBJECTS}
  DEPENDS ${T3100_ASM_OBJECTS} ${CMAKE_SOURCE_DIR}/image/image.ld ${T3100_ASM_DIR}/image_layout_floor.ld
  COMMENT "Linking the assembly image" VERBATIM)

add_custom_command(OUTPUT ${T3100_ASM_IMAGE} ${T3100_ASM_DIR}/t3100_image_layout.hpp
  COMMAND ${T3100_OBJCOPY} -O binary -R .imageinfo ${T3100_ASM_ELF} ${T3100_ASM_DIR}/T3100.bin
  COMMAND ${T3100_OBJCOPY} -O binary -j .imageinfo --set-section-flags .imageinfo=alloc,load,contents
          ${T3100_ASM_ELF} ${T3100_ASM_DIR}/T3100.info
  COMMAND t3100_mzpack ${T3100_ASM_DIR}/T3100.bin ${T3100_ASM_DIR}/T3100.info
          ${T3100_ASM_IMAGE} ${T3100_ASM_DIR}/t3100_image_layout.hpp
  DEPENDS ${T3100_ASM_ELF} t3100_mzpack
  COMMENT "Packing the assembly image" VERBATIM)
# Its state layout: the items it labels so far (--allow-missing names the
# others at build time; without the flag every listed item must be there).
add_custom_command(OUTPUT ${T3100_ASM_IMAGE}.state
  COMMAND t3100_statelayout --allow-missing ${T3100_ASM_ELF} ${T3100_ASM_IMAGE}.state
  DEPENDS ${T3100_ASM_ELF} t3100_statelayout
  COMMENT "Writing the assembly image's state layout" VERBATIM)
add_custom_target(t3100_asm_image ALL DEPENDS ${T3100_ASM_IMAGE} ${T3100_ASM_IMAGE}.state)
# The layout floor reads a file the g++ image's target writes: that target
# first, so that its link and pack never run twice at once.
add_dependencies(t3100_asm_image t3100_image)
