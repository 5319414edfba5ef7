# The real game under a virtual X server, driven by real key presses and clicks.
find_package(X11)
if(X11_FOUND)
  add_executable(kurpo_close_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/close_window.cpp)
  target_compile_options(kurpo_close_window PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo_close_window PRIVATE X11::X11)
  add_test(NAME e2e_game_on_screen
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/game_on_screen.sh
                   $<TARGET_FILE:kurpo> $<TARGET_FILE:kurpo_close_window>)
  # 77: a tool it needs (Xvfb, xdotool, ImageMagick, x11-utils, openbox) is not installed.
  set_tests_properties(e2e_game_on_screen PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                     RUN_SERIAL TRUE)

  # Fullscreen and back, on a bare X server and under a window manager.
  if(X11_Xfixes_FOUND)
    add_executable(kurpo_pointer_shown ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pointer_shown.cpp)
    target_compile_options(kurpo_pointer_shown PRIVATE ${KURPO_WARNINGS})
    target_link_libraries(kurpo_pointer_shown PRIVATE X11::X11 X11::Xfixes)
    add_test(NAME e2e_fullscreen
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fullscreen.sh $<TARGET_FILE:kurpo>
                     $<TARGET_FILE:kurpo_close_window> $<TARGET_FILE:kurpo_pointer_shown>)
    set_tests_properties(e2e_fullscreen PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                   RUN_SERIAL TRUE)
  endif()

  # Virtual gamepads steering the real game: the menu and both players.
  add_executable(kurpo_with_pads ${CMAKE_CURRENT_SOURCE_DIR}/e2e/game_with_pads.cpp)
  target_compile_options(kurpo_with_pads PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo_with_pads PRIVATE kurpo_game kurpo_platform_sdl SDL2::SDL2)
  add_test(NAME e2e_gamepads
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/gamepads.sh $<TARGET_FILE:kurpo_with_pads>)
  set_tests_properties(e2e_gamepads PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)

  # A recorded game, and its replays by kurpo-trace and by the game itself.
  add_test(NAME e2e_record_replay
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/record_replay.sh $<TARGET_FILE:kurpo>
                   $<TARGET_FILE:kurpo-trace> $<TARGET_FILE:kurpo_close_window>)
  set_tests_properties(e2e_record_replay PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                    RUN_SERIAL TRUE)

  # One game on two machines: the host with its own relay and the guest, on one X server.
  add_test(NAME e2e_two_machines
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/two_machines.sh $<TARGET_FILE:kurpo>
                   $<TARGET_FILE:kurpo-trace> $<TARGET_FILE:kurpo_close_window>)
  set_tests_properties(e2e_two_machines PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                   RUN_SERIAL TRUE)

  # A test machine has no sound card: SDL's dummy device stands in for one, or the game would
  # rightly say on stderr that it plays silently, which these tests take for a fault.
  set_property(TEST e2e_game_on_screen e2e_gamepads e2e_record_replay e2e_two_machines APPEND
                    PROPERTY ENVIRONMENT
                                                                    SDL_AUDIODRIVER=dummy)
  if(TEST e2e_fullscreen)
    set_property(TEST e2e_fullscreen APPEND PROPERTY ENVIRONMENT SDL_AUDIODRIVER=dummy)
  endif()
else()
  message(STATUS "Xlib not found: the end-to-end tests are left out")
endif()

# The game's sound through SDL's disk audio driver, M and the pause, and the game without a device.
add_test(NAME e2e_sound COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sound.sh $<TARGET_FILE:kurpo>)
# 77: Xvfb, xdotool, sox or ImageMagick is not installed.
set_tests_properties(e2e_sound PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)

# The pause under a window manager: away means paused, the sign, Space held down, Esc and Esc.
add_test(NAME e2e_pause COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pause.sh $<TARGET_FILE:kurpo>)
# 77: Xvfb, xdotool, ImageMagick, x11-utils, xev or openbox is not installed.
set_tests_properties(e2e_pause PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE
                                          ENVIRONMENT SDL_AUDIODRIVER=dummy)

# Both windows at the largest whole-number scale of a 2560 x 1440 screen, and the scale keys.
add_test(NAME e2e_scale COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scale.sh $<TARGET_FILE:kurpo>)
# 77: Xvfb, xdotool, ImageMagick, x11-utils or openbox is not installed.
set_tests_properties(e2e_scale PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
