# The installable package: the icon's PNG writer, and the Debian package's files and dependencies,
# built with cpack and read with dpkg-deb and lintian, without installing it; its manual pages.
target_sources(kurpo_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/png_writer.cpp)

add_test(NAME package_deb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/deb_package.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_SOURCE_DIR})
# 77: dpkg-deb, dpkg-shlibdeps or dpkg-parsechangelog is not installed.
set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)

# The same package through lintian; 77: lintian is not installed.
add_test(NAME package_lintian
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/lintian.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_lintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The manual page against the game's own --help; 77: groff is not installed.
add_test(NAME package_man_page
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/man_page.sh $<TARGET_FILE:kurpo>
                 ${CMAKE_BINARY_DIR}/packaging/kurpo.6.gz)
set_tests_properties(package_man_page PROPERTIES SKIP_RETURN_CODE 77)

# The room server's page against its --help: it has no table of controls.
add_test(NAME package_relay_man_page
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/man_page.sh $<TARGET_FILE:kurpo-relay>
                 ${CMAKE_BINARY_DIR}/packaging/kurpo-relay.1.gz no-controls)
set_tests_properties(package_relay_man_page PROPERTIES SKIP_RETURN_CODE 77)
