# Installing the game: the program, a desktop entry and its icon in the usual places under the
# prefix, and a Debian package of the same (cpack -G DEB) that names the libraries it runs on.
include(GNUInstallDirs)

# The icon is the window's own, drawn once in assets/ and written out as PNG at a few sizes.
add_executable(kurpo-icon ${CMAKE_SOURCE_DIR}/tools/kurpo_icon.cpp
                          ${CMAKE_SOURCE_DIR}/tools/png_writer.cpp)
target_compile_options(kurpo-icon PRIVATE ${KURPO_WARNINGS})
kurpo_include_root(kurpo-icon tools)
target_link_libraries(kurpo-icon PRIVATE kurpo_game)

set(KURPO_ICON_SCALES 1 2 4)  # the icon is 32 x 32
set(KURPO_ICON_FILES)
foreach(scale ${KURPO_ICON_SCALES})
  math(EXPR size "32 * ${scale}")
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/kurpo.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND kurpo-icon ${scale} ${icon}
    DEPENDS kurpo-icon
    COMMENT "Writing the ${size} x ${size} icon")
  list(APPEND KURPO_ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kurpo_icons ALL DEPENDS ${KURPO_ICON_FILES})

install(TARGETS kurpo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kurpo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_PACKAGE_NAME kurpo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kurpo")
set(CPACK_PACKAGE_CONTACT "Kurpo developers <kurpo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade game: a fish, bubbles and a drifting sea")
# One string: a list of strings would be joined with ";", which dpkg then shows as a line of its own.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "One or two players, sharing a keyboard or with gamepads, each steer a fish across a sea that\n"
       "drifts to the left, blow bubbles that trap enemies, and kick the trapped enemies away.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries (SDL2, SDL2_mixer, the C++ library) come from
# dpkg-shlibdeps, which reads them off the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
