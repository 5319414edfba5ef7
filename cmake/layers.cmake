# The game's layers, one library each, every file of each named here. None of them has an SDL
# header on its include path or links SDL: the rules, the drawing, the sound and the shell are
# plain C++ that talks to the machine through platform/platform.h only. A build for another machine
# includes this file (after cmake/glyphs.cmake) and adds a platform of its own beside them.
#
# The game window is one class whose routines lie in sim/, draw/ and shell/, so those layers call
# one another; they are object libraries, gathered into kurpo_game, which a program links together
# with exactly one platform.

function(kurpo_layer name kind)
  add_library(${name} ${kind} ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KURPO_WARNINGS})
endfunction()

# Drawing on an image: boxes, masked sprites and their fast paths, text from the glyph table made
# at build time, pictures and the XPM decoder. Depends on nothing else of the game.
kurpo_layer(kurpo_raster STATIC
  draw/raster/raster.cpp
  draw/raster/sheet_spans.cpp
  draw/raster/text.cpp
  draw/raster/xpm.cpp
  ${KURPO_GLYPH_SOURCE})
# Drawing's inner loops, the sea's fill above all, can run at half speed or worse on some
# processors when a loop happens to start at an unlucky place in its cache line; starting every
# loop of the drawing code on a line of its own keeps a frame's cost the same from one build to the
# next.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-falign-loops=64 KURPO_HAS_ALIGN_LOOPS)
if(KURPO_HAS_ALIGN_LOOPS)
  set_source_files_properties(draw/raster/raster.cpp draw/raster/text.cpp
                              DIRECTORY ${CMAKE_SOURCE_DIR}
                              PROPERTIES COMPILE_OPTIONS -falign-loops=64)
endif()

# Outside text made safe to print, for the game's messages and the tools' alike. Plain C++.
kurpo_layer(kurpo_quoted STATIC base/quoted.cpp)

# The rules: the world, its checked tables, the kinds and every routine of play.
kurpo_layer(kurpo_sim OBJECT
  sim/boss.cpp
  sim/capsules.cpp
  sim/chain.cpp
  sim/obstacles.cpp
  sim/player.cpp
  sim/script.cpp
  sim/shots.cpp
  sim/swimmers.cpp
  sim/table.cpp
  sim/world.cpp
  sim/world_move.cpp)
target_link_libraries(kurpo_sim PUBLIC kurpo_raster)

# What a frame shows, drawn through the painter, and the game's pictures.
kurpo_layer(kurpo_draw OBJECT
  assets/assets.cpp
  draw/captions.cpp
  draw/painter.cpp
  draw/pause_sign.cpp
  draw/screen.cpp
  draw/sprites.cpp)
target_link_libraries(kurpo_draw PUBLIC kurpo_raster)
# The XPM sources are C with string literals assigned to char*: fine for C, noisy for C++.
set_source_files_properties(assets/assets.cpp DIRECTORY ${CMAKE_SOURCE_DIR}
                            PROPERTIES COMPILE_OPTIONS -Wno-write-strings)

# The effects, synthesised, and the cues that choose them from what a tick changed.
kurpo_layer(kurpo_sound OBJECT
  sound/cues.cpp
  sound/effects.cpp)

# The flow: the command line, the game window's events and loop, the title menu.
kurpo_layer(kurpo_shell OBJECT
  shell/command_line.cpp
  shell/game_window.cpp
  shell/title_menu.cpp)
target_link_libraries(kurpo_shell PUBLIC kurpo_quoted)
target_compile_definitions(kurpo_shell PRIVATE KURPO_VERSION="${PROJECT_VERSION}")

# The whole game but its platform and its main.
add_library(kurpo_game STATIC $<TARGET_OBJECTS:kurpo_sim> $<TARGET_OBJECTS:kurpo_draw>
                              $<TARGET_OBJECTS:kurpo_sound> $<TARGET_OBJECTS:kurpo_shell>)
target_include_directories(kurpo_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kurpo_game PUBLIC kurpo_raster kurpo_quoted)

# Plain code that platforms share: which player a gamepad steers.
kurpo_layer(kurpo_pad_seats STATIC platform/pad_seats.cpp)

# The platform without a screen, for tests and tools.
kurpo_layer(kurpo_platform_headless STATIC platform/headless/headless_platform.cpp)
target_link_libraries(kurpo_platform_headless PUBLIC kurpo_raster)
