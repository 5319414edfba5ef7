# The game's layers, one library each, every file of each named here. None of them has an SDL
# header on its include path or links SDL: the rules, the drawing, the sound and the shell are
# plain C++ that talks to the machine through platform/platform.h only. A build for another machine
# includes this file (after cmake/glyphs.cmake) and adds a platform of its own beside them.
#
# Each library sees only the headers of the layers it may use (HACKING's table of layers): its
# own include root, a folder of the build tree that holds links to its own folders alone, and the
# roots of the libraries it links. So "sim/world.h" is found from every layer above the rules, and
# a file of the rules that includes "shell/..." fails to build.
#
# The game window is one class whose routines lie in sim/, draw/ and shell/: the rules declare it,
# the drawing defines its drawing routines and the shell the rest, so each of those layers only
# looks down. They are object libraries, gathered into kurpo_game, which a program links together
# with exactly one platform.

# Gives a target an include root that holds only the given paths of the source tree (folders or
# single headers), under the same names.
function(kurpo_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL EXECUTABLE)
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(kurpo_layer name kind)
  add_library(${name} ${kind} ${ARGN})
  target_compile_options(${name} PRIVATE ${KURPO_WARNINGS})
endfunction()

# Drawing on an image: boxes, masked sprites and their fast paths, text from the glyph table made
# at build time, pictures and the XPM decoder. Depends on nothing else of the game.
kurpo_layer(kurpo_raster STATIC
  draw/raster/painter.cpp
  draw/raster/raster.cpp
  draw/raster/sheet_spans.cpp
  draw/raster/text.cpp
  draw/raster/xpm.cpp
  ${KURPO_GLYPH_SOURCE})
kurpo_include_root(kurpo_raster draw/raster)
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

# The seam: the one interface to the machine, which the game's layers use and every platform
# implements. Its image type is the drawing layer's, below everything; the network link's limits
# are the relay's envelope's (a header of constants alone), so that both ends keep one.
add_library(kurpo_seam INTERFACE)
kurpo_include_root(kurpo_seam platform/platform.h platform/net_link.h relay/envelope.h)
target_link_libraries(kurpo_seam INTERFACE kurpo_raster kurpo_base)

# Outside text made safe to print, and whole numbers read as the tools' options take them: for the
# game's messages, the tools and the test page alike. Plain C++, below everything but the library.
kurpo_layer(kurpo_base STATIC base/option_number.cpp base/quoted.cpp)
kurpo_include_root(kurpo_base base)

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
  sim/world_hash.cpp
  sim/world_move.cpp
  sim/world_ranges.cpp
  sim/world_snapshot.cpp)
kurpo_include_root(kurpo_sim sim)
target_link_libraries(kurpo_sim PUBLIC kurpo_raster)
# The rules draw on the game's one generator of chance through the seam; what the players hold
# reaches them only as the tick's input record, which the shell fills.
target_link_libraries(kurpo_sim PUBLIC kurpo_seam)

# The lockstep of a game on two machines: its messages and one peer's side. Plain C++ that every
# platform shares, with no socket in it: it takes the rules' input record and version, headers
# alone, so it sees the rules' include root without linking their code (nor the drawing's and the
# seam's roots, which the rules' other headers need).
kurpo_layer(kurpo_net STATIC net/bundle.cpp net/lockstep.cpp net/messages.cpp net/tick_phase.cpp)
kurpo_include_root(kurpo_net net)
target_include_directories(kurpo_net PUBLIC ${CMAKE_BINARY_DIR}/include/kurpo_sim)
target_link_libraries(kurpo_net PUBLIC kurpo_base)

# What a frame shows, drawn through the painter, and the game's pictures.
kurpo_layer(kurpo_draw OBJECT
  assets/assets.cpp
  draw/captions.cpp
  draw/net_sign.cpp
  draw/pause_sign.cpp
  draw/screen.cpp
  draw/sprites.cpp)
kurpo_include_root(kurpo_draw draw assets)
target_link_libraries(kurpo_draw PUBLIC kurpo_sim kurpo_raster)
# The XPM sources are C with string literals assigned to char*: fine for C, noisy for C++.
set_source_files_properties(assets/assets.cpp DIRECTORY ${CMAKE_SOURCE_DIR}
                            PROPERTIES COMPILE_OPTIONS -Wno-write-strings)

# The effects, synthesised, and the cues that choose them from what a tick changed.
kurpo_layer(kurpo_sound OBJECT
  sound/cues.cpp
  sound/effects.cpp)
kurpo_include_root(kurpo_sound sound)
target_link_libraries(kurpo_sound PUBLIC kurpo_sim kurpo_seam)

# The flow: the command line, the game window's events and loop, the title menu, and a game on two
# machines: the session with the relay, whose envelope (a header alone) it reads, and the lockstep.
kurpo_layer(kurpo_shell OBJECT
  shell/command_line.cpp
  shell/game_window.cpp
  shell/input_sample.cpp
  shell/net_play.cpp
  shell/net_session.cpp
  shell/recording.cpp
  shell/title_menu.cpp)
kurpo_include_root(kurpo_shell shell relay/envelope.h)
target_link_libraries(kurpo_shell PUBLIC kurpo_draw kurpo_sound kurpo_sim kurpo_seam kurpo_base
                                         kurpo_net)
target_compile_definitions(kurpo_shell PRIVATE KURPO_VERSION="${PROJECT_VERSION}")

# The whole game but its platform and its main. Each object library linked here directly puts its
# objects in once, and gives its include roots to what links the game.
add_library(kurpo_game STATIC)
target_link_libraries(kurpo_game PUBLIC kurpo_sim kurpo_draw kurpo_sound kurpo_shell kurpo_raster
                                        kurpo_base)

# Plain code that platforms share, beside the seam: which player a gamepad steers, the
# generator, the tick schedule, the reading of a link's address, a link's queues of messages and
# the rows a frame's repaint sends.
kurpo_layer(kurpo_pad_seats STATIC platform/link_url.cpp platform/pad_seats.cpp
            platform/shown_rows.cpp)
kurpo_include_root(kurpo_pad_seats platform/link_url.h platform/message_ring.h platform/pad_seats.h
                                   platform/shown_rows.h platform/splitmix.h platform/tick_schedule.h)
target_link_libraries(kurpo_pad_seats PUBLIC kurpo_seam)

# The network link of the desktop and headless platforms: a WebSocket client on Boost's Beast and
# Asio, header-only. Boost stays private to the platforms that link it; the browser has a socket
# of its own and builds none of this.
if(NOT EMSCRIPTEN)
  find_package(Boost REQUIRED)
  find_package(Threads REQUIRED)
  kurpo_layer(kurpo_link STATIC platform/link/beast_link.cpp platform/link/link_watch.cpp)
  kurpo_include_root(kurpo_link platform/link)
  target_link_libraries(kurpo_link PUBLIC kurpo_seam kurpo_pad_seats PRIVATE Boost::headers
                                  Threads::Threads)
endif()

# The platform without a screen, for tests and tools.
kurpo_layer(kurpo_platform_headless STATIC platform/headless/headless_platform.cpp)
kurpo_include_root(kurpo_platform_headless platform/headless)
target_link_libraries(kurpo_platform_headless PUBLIC kurpo_seam kurpo_pad_seats)
if(NOT EMSCRIPTEN)
  target_link_libraries(kurpo_platform_headless PUBLIC kurpo_link)
endif()
