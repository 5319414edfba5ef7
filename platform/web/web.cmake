# The game in a web page. Configured with emcmake (tools/web.sh does it), the build makes
# site/ in the build directory: index.html, kurpo.js and kurpo.wasm, which fetch nothing else.
# The rules, the drawing, the sound and the shell compile as they are, beside the browser
# platform; nothing of the desktop platform and no SDL header goes in (emcc would find its own old
# SDL headers, and the program would then fail only at link).
set(KURPO_WARNINGS -Wall -Wextra -Wpedantic)
set(KURPO_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(KURPO_WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)

# The glyph table is made by kurpo-fontgen, a program of this machine's, not the browser's.
if(NOT KURPO_FONTGEN)
  message(FATAL_ERROR "The page needs KURPO_FONTGEN, a kurpo-fontgen built for this machine "
                      "(tools/web.sh builds one)")
endif()
include(${CMAKE_SOURCE_DIR}/cmake/glyphs.cmake)

file(GLOB KURPO_WEB_GAME CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/sim/*.cpp ${CMAKE_SOURCE_DIR}/draw/*.cpp
  ${CMAKE_SOURCE_DIR}/draw/raster/*.cpp ${CMAKE_SOURCE_DIR}/sound/*.cpp
  ${CMAKE_SOURCE_DIR}/assets/*.cpp)
list(REMOVE_ITEM KURPO_WEB_GAME ${CMAKE_SOURCE_DIR}/shell/main.cpp)

add_executable(kurpo-web ${KURPO_WEB_GAME} ${KURPO_GLYPH_SOURCE}
  ${CMAKE_SOURCE_DIR}/platform/pad_seats.cpp
  ${KURPO_WEB_DIR}/web_keys.cpp
  ${KURPO_WEB_DIR}/web_main.cpp
  ${KURPO_WEB_DIR}/web_pads.cpp
  ${KURPO_WEB_DIR}/web_platform.cpp)
set_target_properties(kurpo-web PROPERTIES OUTPUT_NAME kurpo SUFFIX .js
                                           RUNTIME_OUTPUT_DIRECTORY ${KURPO_WEB_SITE})
target_include_directories(kurpo-web PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(kurpo-web PRIVATE KURPO_VERSION="${PROJECT_VERSION}")
# Without SIMD the wasm draws three to four times slower than the native build; with it, about as
# fast. Exceptions stay off, as emscripten has them by default: nothing in the game throws.
target_compile_options(kurpo-web PRIVATE ${KURPO_WARNINGS} -O3 -msimd128 -fno-exceptions)
set_source_files_properties(${CMAKE_SOURCE_DIR}/assets/assets.cpp PROPERTIES COMPILE_OPTIONS
                            "-Wno-write-strings")
# Asyncify lets the game's nested waits (the menu's wait, the menu coming back from inside a tick,
# the pause after a choice) give the browser its turn and come back where they were.
target_link_options(kurpo-web PRIVATE
  -O3 -msimd128 -fno-exceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFILESYSTEM=0
  --pre-js ${KURPO_WEB_DIR}/web_page.js)
set_property(TARGET kurpo-web APPEND PROPERTY LINK_DEPENDS ${KURPO_WEB_DIR}/web_page.js)
add_custom_command(TARGET kurpo-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KURPO_WEB_DIR}/index.html ${KURPO_WEB_SITE}/
  COMMENT "The page around the game")
