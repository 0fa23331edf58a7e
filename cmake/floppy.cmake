# T3100.IMA: a 720 KB FAT12 floppy image (the T3100's own drive) holding the
# driver, the DOS player, the demo and the examples as call lists, and a
# README.TXT with CR LF line ends; made with dosfstools' mkfs.fat and filled
# with mtools' mcopy, and installed beside the driver.
find_program(T3100_MKFS_FAT NAMES mkfs.fat PATHS /usr/sbin /sbin REQUIRED)
find_program(T3100_MCOPY NAMES mcopy REQUIRED)
set(T3100_FLOPPY_IMAGE ${CMAKE_BINARY_DIR}/T3100.IMA)
set(T3100_FLOPPY_DIR ${CMAKE_BINARY_DIR}/floppy)

# Each example but the demo (DEMO.T3C already) as a call list, its DOS name
# the script's stem.
file(GLOB T3100_EXAMPLE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.t3100)
list(REMOVE_ITEM T3100_EXAMPLE_SCRIPTS ${T3100_DEMO_SCENE})
set(T3100_FLOPPY_LISTS)
foreach(script ${T3100_EXAMPLE_SCRIPTS})
  get_filename_component(stem ${script} NAME_WE)
  string(TOUPPER ${stem} stem)
  string(LENGTH ${stem} length)
  if(length GREATER 8 OR NOT stem MATCHES "^[A-Z0-9_]+$")
    message(FATAL_ERROR "examples/${stem}.t3100 has no 8.3 name for the floppy image")
  endif()
  set(list ${T3100_FLOPPY_DIR}/${stem}.T3C)
  add_custom_command(OUTPUT ${list}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_FLOPPY_DIR}
    COMMAND t3100 run --native ${script} --calls ${list} > ${T3100_FLOPPY_DIR}/${stem}.out
    DEPENDS t3100 ${script}
    COMMENT "Writing the call list ${stem}.T3C")
  list(APPEND T3100_FLOPPY_LISTS ${list})
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/dos/README.TXT.in ${T3100_FLOPPY_DIR}/README.TXT @ONLY NEWLINE_STYLE DOS)
set(T3100_FLOPPY_FILES ${T3100_IMAGE} ${T3100_DEMO_EXE} ${T3100_DEMO_CALLS} ${T3100_FLOPPY_LISTS}
  ${T3100_FLOPPY_DIR}/README.TXT)
# 512-byte sectors, 9 a track, 2 heads, 80 cylinders, 2 sectors a cluster,
# 2 FATs, 112 root entries, media byte F9h: the 3.5-inch 720 KB format.
add_custom_command(OUTPUT ${T3100_FLOPPY_IMAGE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${T3100_FLOPPY_IMAGE}
  COMMAND ${T3100_MKFS_FAT} -C -F 12 -M 0xF9 -g 2/9 -S 512 -s 2 -R 1 -f 2 -r 112 -i 31000000 -n T3100DRV
          ${T3100_FLOPPY_IMAGE} 720 > /dev/null
  COMMAND ${T3100_MCOPY} -i ${T3100_FLOPPY_IMAGE} -m ${T3100_FLOPPY_FILES} ::
  DEPENDS ${T3100_FLOPPY_FILES}
  COMMENT "Making the floppy image T3100.IMA" VERBATIM)
add_custom_target(t3100_floppy ALL DEPENDS ${T3100_FLOPPY_IMAGE})
install(FILES ${T3100_FLOPPY_IMAGE} DESTINATION ${T3100_DATA_DEST})

if(T3100_TESTS)
  find_program(T3100_FSCK_FAT NAMES fsck.fat PATHS /usr/sbin /sbin REQUIRED)
  find_program(T3100_MDIR NAMES mdir REQUIRED)
  add_test(NAME floppy_image_holds_every_file
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${T3100_FLOPPY_IMAGE} "-DFILES=${T3100_FLOPPY_FILES}"
      -DFSCK=${T3100_FSCK_FAT} -DMDIR=${T3100_MDIR} -DMCOPY=${T3100_MCOPY}
      -DWORK_DIR=${CMAKE_BINARY_DIR}/floppy_test -P ${CMAKE_SOURCE_DIR}/cmake/floppy_test.cmake)
  # DOSBox plays a list from the image attached as drive A:,
  add_dependencies(dosbox_test t3100_floppy t3100)
  # and the driver packed again at other lengths, added to a copy of it.
  add_dependencies(dosbox_test t3100_mzpack t3100_image)
  target_compile_definitions(dosbox_test PRIVATE T3100_FLOPPY_IMAGE="${T3100_FLOPPY_IMAGE}"
    T3100_TOOL="$<TARGET_FILE:t3100>" T3100_MZPACK="$<TARGET_FILE:t3100_mzpack>"
    T3100_IMAGE_BIN="${T3100_IMAGE_DIR}/T3100.bin" T3100_IMAGE_INFO="${T3100_IMAGE_DIR}/T3100.info"
    T3100_MCOPY="${T3100_MCOPY}")
endif()
