# Installing the game: the program (in games/, where Debian keeps games), a desktop entry, its icon
# and its manual page in the usual places under the prefix, and a Debian package of the same
# (cpack -G DEB) that names the libraries it runs on and holds the copyright and changelog Debian
# wants, clean under lintian. The package is native, made from these sources by the game's own
# developers: its version is the game's, with no Debian revision, and so its changelog is
# changelog.gz.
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

# The desktop entry names the program without a path: the games folder is on every user's PATH.
install(TARGETS kurpo RUNTIME DESTINATION games)
# The room server goes beside it, as a package of the games section keeps its programs.
install(TARGETS kurpo-relay RUNTIME DESTINATION games)
# Its system service, where Debian 12 keeps the units of its packages.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kurpo-relay.service DESTINATION /lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kurpo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The manual page and the changelog are compressed as Debian wants them: gzip -9, and with no
# name or time stamp in the header, so that the same sources give the same package.
find_program(KURPO_GZIP gzip REQUIRED)
set(KURPO_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/kurpo.6)
set(KURPO_RELAY_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/kurpo-relay.1)
set(KURPO_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kurpo.6.in ${KURPO_MAN_PAGE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kurpo-relay.1.in ${KURPO_RELAY_MAN_PAGE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${KURPO_CHANGELOG} COPYONLY)
foreach(file ${KURPO_MAN_PAGE} ${KURPO_RELAY_MAN_PAGE} ${KURPO_CHANGELOG})
  add_custom_command(OUTPUT ${file}.gz COMMAND ${KURPO_GZIP} -9nkf ${file} DEPENDS ${file}
                     COMMENT "Compressing ${file}")
endforeach()
add_custom_target(kurpo_docs ALL DEPENDS ${KURPO_MAN_PAGE}.gz ${KURPO_RELAY_MAN_PAGE}.gz
                                         ${KURPO_CHANGELOG}.gz)
install(FILES ${KURPO_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KURPO_RELAY_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KURPO_CHANGELOG}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kurpo)

set(CPACK_PACKAGE_NAME kurpo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kurpo")
set(CPACK_PACKAGE_CONTACT "Kurpo developers <kurpo@kurpo.games>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade game: a fish, bubbles and a drifting sea")
# One string: a list of strings would be joined with ";", which dpkg then shows as a line of its own.
# Its lines stay under 80 characters, as lintian wants.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "One or two players, sharing a keyboard or with gamepads, each steer a fish\n"
       "across a sea that drifts to the left, blow bubbles that trap enemies, and\n"
       "kick the trapped enemies away.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries (SDL2, SDL2_mixer, the C++ library) of both programs come from
# dpkg-shlibdeps, which reads them off the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
