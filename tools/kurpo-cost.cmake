# kurpo-first-pixels: the X client of tools/cost/kurpo-cost, which times a start to the first
# pixels on the screen. Built only where the X and damage libraries are there to build it with.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(KURPO_XDAMAGE QUIET IMPORTED_TARGET x11 xdamage)
endif()
if(KURPO_XDAMAGE_FOUND)
  add_executable(kurpo-first-pixels ${CMAKE_CURRENT_LIST_DIR}/cost/first_pixels.cpp)
  target_compile_options(kurpo-first-pixels PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo-first-pixels PRIVATE PkgConfig::KURPO_XDAMAGE)
else()
  message(STATUS "No libX11/libXdamage: kurpo-first-pixels is not built")
endif()
