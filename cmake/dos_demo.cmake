# T3100DEM.EXE, the DOS program that plays call lists on T3100.DRV (dos/),
# and DEMO.T3C, the demo scene as a call list for it.
find_program(T3100_GCC NAMES gcc REQUIRED)
set(T3100_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(T3100_DEMO_EXE ${CMAKE_BINARY_DIR}/T3100DEM.EXE)
set(T3100_DEMO_CALLS ${CMAKE_BINARY_DIR}/DEMO.T3C)
file(GLOB T3100_DOS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dos/*.S)
set(T3100_DOS_OBJECTS)
foreach(src ${T3100_DOS_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  set(obj ${T3100_DOS_DIR}/${stem}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${T3100_DOS_DIR}
    COMMAND ${T3100_GCC} -m32 -c -x assembler-with-cpp -I${CMAKE_SOURCE_DIR} ${src} -o ${obj}
    DEPENDS ${src} ${CMAKE_SOURCE_DIR}/driver/frame/entry_list.def
    COMMENT "Assembling dos/${stem}.S" VERBATIM)
  list(APPEND T3100_DOS_OBJECTS ${obj})
endforeach()
add_custom_command(OUTPUT ${T3100_DEMO_EXE}
  COMMAND ${T3100_LD} -m elf_i386 -nostdlib --no-check-sections --no-warn-rwx-segments
          -T ${CMAKE_SOURCE_DIR}/dos/t3100dem.ld -o ${T3100_DOS_DIR}/T3100DEM.elf ${T3100_DOS_OBJECTS}
  COMMAND ${T3100_OBJCOPY} -O binary ${T3100_DOS_DIR}/T3100DEM.elf ${T3100_DEMO_EXE}
  DEPENDS ${T3100_DOS_OBJECTS} ${CMAKE_SOURCE_DIR}/dos/t3100dem.ld
  COMMENT "Linking T3100DEM.EXE" VERBATIM)
add_custom_command(OUTPUT ${T3100_DEMO_CALLS}
  COMMAND t3100 demo --native --calls ${T3100_DEMO_CALLS}
  DEPENDS t3100 ${CMAKE_SOURCE_DIR}/examples/demo.t3100
  COMMENT "Writing the demo's call list DEMO.T3C" VERBATIM)
add_custom_target(t3100_dos_demo ALL DEPENDS ${T3100_DEMO_EXE} ${T3100_DEMO_CALLS})

if(T3100_TESTS)
  add_dependencies(dosbox_test t3100_dos_demo)
  target_compile_definitions(dosbox_test PRIVATE
    T3100_DEMO_EXE="${T3100_DEMO_EXE}" T3100_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
endif()
