# The game's glyphs, made at build time: kurpo-fontgen renders the bold fixed-pitch face through
# SDL_ttf at every size the game prints at and writes their coverage as a C++ source, which the
# drawing layer draws text from. Sets KURPO_GLYPH_SOURCE. A build for another machine (the browser)
# sets KURPO_FONTGEN to a kurpo-fontgen built for this one.
find_program(FC_MATCH fc-match REQUIRED)
execute_process(COMMAND ${FC_MATCH} -f "%{file}" "DejaVu Sans Mono:bold"
                OUTPUT_VARIABLE KURPO_DEFAULT_FONT OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KURPO_FONT "${KURPO_DEFAULT_FONT}" CACHE FILEPATH "Bold fixed-pitch TrueType font of the game's text")
if(NOT EXISTS "${KURPO_FONT}")
  message(FATAL_ERROR "No bold fixed-pitch font found (install fonts-dejavu-core or set KURPO_FONT)")
endif()

set(KURPO_FONTGEN "" CACHE FILEPATH "A kurpo-fontgen that runs on the build machine; empty builds one")
if(KURPO_FONTGEN)
  set(kurpo_fontgen_command ${KURPO_FONTGEN})
else()
  find_package(SDL2 REQUIRED CONFIG)
  find_package(SDL2_ttf REQUIRED CONFIG)
  add_executable(kurpo-fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp
                             ${CMAKE_SOURCE_DIR}/tools/fontgen/glyph_render.cpp)
  target_include_directories(kurpo-fontgen PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(kurpo-fontgen PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo-fontgen PRIVATE SDL2_ttf::SDL2_ttf SDL2::SDL2)
  set(kurpo_fontgen_command kurpo-fontgen)
endif()

set(KURPO_GLYPH_SOURCE ${CMAKE_BINARY_DIR}/generated/glyph_table.cpp)
add_custom_command(
  OUTPUT ${KURPO_GLYPH_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${kurpo_fontgen_command} ${KURPO_FONT} ${KURPO_GLYPH_SOURCE}
  DEPENDS ${kurpo_fontgen_command} ${KURPO_FONT} ${CMAKE_SOURCE_DIR}/draw/raster/text.h
          ${CMAKE_SOURCE_DIR}/draw/raster/glyph_table.h
  COMMENT "Making the game's glyphs")
