# The installable package: the icon's PNG writer, and the Debian package's files and dependencies,
# built with cpack and read with dpkg-deb, without installing it.
target_sources(kurpo_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/png_writer.cpp)

add_test(NAME package_deb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/deb_package.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_SOURCE_DIR}/packaging/kurpo.desktop)
# 77: dpkg-deb or dpkg-shlibdeps is not installed.
set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
