# The game in a web page. Configured with emcmake (tools/web.sh does it), the build makes
# site/ in the build directory: index.html, kurpo.js and kurpo.wasm, which fetch nothing else, and
# what makes the page installable and playable offline: its manifest, its icons and its worker.
# The game's layers compile as they are, beside the browser platform; nothing of the desktop
# platform and no SDL header goes in (emcc would find its own old SDL headers, and the program
# would then fail only at link).
set(KURPO_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(KURPO_WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)

# The glyph table is made by kurpo-fontgen, a program of this machine's, not the browser's.
if(NOT KURPO_FONTGEN)
  message(FATAL_ERROR "The page needs KURPO_FONTGEN, a kurpo-fontgen built for this machine "
                      "(tools/web.sh builds one)")
endif()
# So are its icons, by the desktop's kurpo-icon, from the window's icon.
if(NOT KURPO_ICON)
  message(FATAL_ERROR "The page needs KURPO_ICON, a kurpo-icon built for this machine "
                      "(tools/web.sh builds one)")
endif()
# Without SIMD the wasm draws three to four times slower than the native build; with it, about as
# fast. Every layer is built so.
string(APPEND CMAKE_CXX_FLAGS " -msimd128")
# Images hold their pixels as the canvas takes them, R, G, B, A, so that a frame goes onto the
# canvas straight from the program's memory. Every layer is built so, as all must agree on it.
string(APPEND CMAKE_CXX_FLAGS " -DKURPO_CANVAS_PIXELS")
include(${CMAKE_SOURCE_DIR}/cmake/glyphs.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/layers.cmake)
# The page has no use for the platform of tests and tools.
set_target_properties(kurpo_platform_headless PROPERTIES EXCLUDE_FROM_ALL TRUE)

# The browser platform, which sees the seam and what platforms share, like the desktop's; it
# throws nothing, and is built without exceptions, as is the program on it.
kurpo_layer(kurpo_platform_web STATIC
  platform/web/web_join_link.cpp
  platform/web/web_keys.cpp
  platform/web/web_link.cpp
  platform/web/web_pads.cpp
  platform/web/web_platform.cpp
  platform/web/web_test_links.cpp)
kurpo_include_root(kurpo_platform_web platform/web)
target_compile_options(kurpo_platform_web PRIVATE -fno-exceptions)
# The test page reads its address as kurpo-trace reads its options, through the same code.
target_link_libraries(kurpo_platform_web PUBLIC kurpo_seam kurpo_pad_seats kurpo_base)

# A hosting page names its room as the desktop's host does, with the room codes of the relay.
kurpo_layer(kurpo_room_code STATIC relay/room_code.cpp)
kurpo_include_root(kurpo_room_code relay/room_code.h)
target_compile_options(kurpo_room_code PRIVATE -fno-exceptions)

add_executable(kurpo-web ${KURPO_WEB_DIR}/web_main.cpp)
set_target_properties(kurpo-web PROPERTIES OUTPUT_NAME kurpo SUFFIX .js
                                           RUNTIME_OUTPUT_DIRECTORY ${KURPO_WEB_SITE})
target_compile_options(kurpo-web PRIVATE ${KURPO_WARNINGS} -fno-exceptions)
target_link_libraries(kurpo-web PRIVATE kurpo_game kurpo_platform_web kurpo_room_code)
# Asyncify lets the game's nested waits (the menu's wait, the menu coming back from inside a tick,
# the pause after a choice) give the browser its turn and come back where they were.
# Asyncify makes every function that might be under a wait able to unwind and come back, which
# costs it checks around its calls and in its loops; the drawing's own functions never wait and
# are left as they are, named one to a line as emcc reads them.
set(KURPO_WEB_NEVER_WAITS kurpo::Frm_mainO::Sprite_Put* kurpo::raster::* kurpo::Painter::*
                          kurpo::TextRenderer::*)
string(REPLACE ";" "\n" KURPO_WEB_NEVER_WAITS "${KURPO_WEB_NEVER_WAITS}")
file(WRITE ${CMAKE_BINARY_DIR}/never_waits.txt "${KURPO_WEB_NEVER_WAITS}\n")
target_link_options(kurpo-web PRIVATE
  -msimd128 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/never_waits.txt
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFILESYSTEM=0
  --pre-js ${KURPO_WEB_DIR}/web_page.js)
set_property(TARGET kurpo-web APPEND PROPERTY LINK_DEPENDS ${KURPO_WEB_DIR}/web_page.js
                                                          ${CMAKE_BINARY_DIR}/never_waits.txt)

# The page around the game, its manifest, and the icons: 192 and 512 pixels for the manifest (the
# 32-pixel icon at 6 and 16 times), the 32-pixel one as the favicon.
set(KURPO_WEB_FILES)
foreach(file index.html manifest.webmanifest)
  add_custom_command(OUTPUT ${KURPO_WEB_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${KURPO_WEB_DIR}/${file} ${KURPO_WEB_SITE}/${file}
    DEPENDS ${KURPO_WEB_DIR}/${file})
  list(APPEND KURPO_WEB_FILES ${KURPO_WEB_SITE}/${file})
endforeach()
foreach(icon "icon-192.png;6" "icon-512.png;16" "favicon.ico;1")
  list(GET icon 0 name)
  list(GET icon 1 scale)
  add_custom_command(OUTPUT ${KURPO_WEB_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KURPO_WEB_SITE}
    COMMAND ${KURPO_ICON} ${scale} ${KURPO_WEB_SITE}/${name}
    DEPENDS ${KURPO_ICON} COMMENT "The page's ${name}")
  list(APPEND KURPO_WEB_FILES ${KURPO_WEB_SITE}/${name})
endforeach()
# The worker comes last, named after all the rest.
add_custom_command(OUTPUT ${KURPO_WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${KURPO_WEB_SITE} -DTEMPLATE=${KURPO_WEB_DIR}/sw.js.in
          -P ${KURPO_WEB_DIR}/site_worker.cmake
  DEPENDS kurpo-web $<TARGET_FILE:kurpo-web> ${KURPO_WEB_FILES} ${KURPO_WEB_DIR}/sw.js.in
          ${KURPO_WEB_DIR}/site_worker.cmake
  COMMENT "The page's worker")
add_custom_target(kurpo_web_site ALL DEPENDS ${KURPO_WEB_SITE}/sw.js)
