# The real game under a virtual X server, driven by real key presses and clicks.
find_package(X11)
if(X11_FOUND)
  add_executable(kurpo_close_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/close_window.cpp)
  target_compile_options(kurpo_close_window PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo_close_window PRIVATE X11::X11)
  add_test(NAME e2e_game_on_screen
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/game_on_screen.sh
                   $<TARGET_FILE:kurpo> $<TARGET_FILE:kurpo_close_window>)
  # 77: Xvfb, xdotool or ImageMagick is not installed. A test machine has no sound card: SDL's
  # dummy device stands in for one, or the game would rightly say that it plays silently.
  set_tests_properties(e2e_game_on_screen PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                     RUN_SERIAL TRUE ENVIRONMENT SDL_AUDIODRIVER=dummy)
else()
  message(STATUS "Xlib not found: the end-to-end test is left out")
endif()

# The game's sound through SDL's disk audio driver, M and the pause, and the game without a device.
add_test(NAME e2e_sound COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sound.sh $<TARGET_FILE:kurpo>)
# 77: Xvfb, xdotool, sox or ImageMagick is not installed.
set_tests_properties(e2e_sound PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
