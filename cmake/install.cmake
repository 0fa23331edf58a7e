# Installing: the t3100 tool, the driver image, and the libraries with their
# headers as the CMake package t3100drv (targets t3100drv::t3100drv, ::host,
# ::native, ::pc) and as the pkg-config module t3100drv.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(T3100_PACKAGE_VERSION ${PROJECT_VERSION})
set(T3100_INCLUDE_DEST ${CMAKE_INSTALL_INCLUDEDIR}/t3100drv)
set(T3100_DATA_DEST ${CMAKE_INSTALL_DATADIR}/t3100drv)
set(T3100_CMAKE_DEST ${CMAKE_INSTALL_LIBDIR}/cmake/t3100drv)

# Usage requirements that hold in the build tree and once installed. The
# targets' own compile settings stay as the build set them.
set_property(TARGET t3100_pc PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>" "$<INSTALL_INTERFACE:${T3100_INCLUDE_DEST}>")
set_property(TARGET t3100_native PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>" "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/driver/port/native>"
  "$<BUILD_INTERFACE:${T3100_GENERATED_DIR}>" "$<INSTALL_INTERFACE:${T3100_INCLUDE_DEST}>"
  "$<INSTALL_INTERFACE:${T3100_INCLUDE_DEST}/driver/port/native>")
set_property(TARGET t3100_host PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>" "$<BUILD_INTERFACE:${T3100_GENERATED_DIR}>"
  "$<INSTALL_INTERFACE:${T3100_INCLUDE_DEST}>")
# The image a program finds by default (host/image_path.hpp): the build's
# own programs the built one; a program built against an installation the
# one in its prefix, found from the installed headers' place, so that no
# path is compiled in and a moved prefix still holds. Both builds of the
# library know the installation's layout relative to bin/ and the headers.
target_compile_definitions(t3100_host PUBLIC "$<BUILD_INTERFACE:T3100_DEFAULT_IMAGE=\"${T3100_IMAGE}\">")
file(RELATIVE_PATH T3100_BIN_TO_IMAGE /${CMAKE_INSTALL_BINDIR} /${T3100_DATA_DEST}/T3100.DRV)
file(RELATIVE_PATH T3100_HEADER_TO_IMAGE /${T3100_INCLUDE_DEST}/host /${T3100_DATA_DEST}/T3100.DRV)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/host/image_path.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  T3100_BIN_TO_IMAGE="${T3100_BIN_TO_IMAGE}" T3100_HEADER_TO_IMAGE="${T3100_HEADER_TO_IMAGE}")

set_target_properties(t3100_pc PROPERTIES EXPORT_NAME pc)
set_target_properties(t3100_native PROPERTIES EXPORT_NAME native)
set_target_properties(t3100_host PROPERTIES EXPORT_NAME host)
# Everything a program needs to embed the driver and its emulated PC.
add_library(t3100drv INTERFACE)
target_link_libraries(t3100drv INTERFACE t3100_host)
add_library(t3100drv::t3100drv ALIAS t3100drv)

install(TARGETS t3100_pc t3100_native t3100_host t3100drv EXPORT t3100drvTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT t3100drvTargets NAMESPACE t3100drv:: DESTINATION ${T3100_CMAKE_DEST})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/t3100drvConfig.cmake.in
  ${CMAKE_BINARY_DIR}/t3100drvConfig.cmake INSTALL_DESTINATION ${T3100_CMAKE_DEST})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/t3100drvConfigVersion.cmake
  VERSION ${T3100_PACKAGE_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/t3100drvConfig.cmake ${CMAKE_BINARY_DIR}/t3100drvConfigVersion.cmake
  DESTINATION ${T3100_CMAKE_DEST})

# pkg-config: the prefix is found from the .pc file's own place.
file(RELATIVE_PATH T3100_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" T3100_PC_TO_PREFIX "${T3100_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/t3100drv.pc.in ${CMAKE_BINARY_DIR}/t3100drv.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/t3100drv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Headers of the embedding interface, in their source layout.
file(GLOB T3100_PUBLIC_HEADERS RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/pc/*.hpp ${CMAKE_SOURCE_DIR}/host/*.hpp)
list(FILTER T3100_PUBLIC_HEADERS EXCLUDE REGEX "^host/tool_")
# The EntryTable names the entries' argument type from the native port.
list(APPEND T3100_PUBLIC_HEADERS native/native_driver.hpp driver/frame/entry_table.hpp driver/frame/entry_list.def
  driver/port/port.hpp driver/port/native/platform.hpp)
foreach(header ${T3100_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header} DESTINATION ${T3100_INCLUDE_DEST}/${dir})
endforeach()

install(FILES ${T3100_IMAGE} ${T3100_STATE_LAYOUT} ${T3100_DEMO_EXE} ${T3100_DEMO_CALLS} DESTINATION ${T3100_DATA_DEST})
install(TARGETS t3100 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The embedding example built against an installation in the build tree.
if(T3100_TESTS)
  add_test(NAME tool_install_embeds_the_driver
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_BINARY_DIR}/install_test -DCONFIG=$<CONFIG>
      -DCXX=${CMAKE_CXX_COMPILER} "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}" -DSANITIZE=${T3100_SANITIZE}
      -P ${CMAKE_SOURCE_DIR}/cmake/install_test.cmake)
  set_tests_properties(tool_install_embeds_the_driver PROPERTIES TIMEOUT 600)
endif()
