# The real game under a virtual X server when its surroundings fail it: closed standard streams,
# a window manager that ends or loses a request, a display lost for good.
add_test(NAME e2e_closed_streams
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/closed_streams.sh $<TARGET_FILE:kurpo>)
# 77: Xvfb, xdotool, ImageMagick or x11-utils is not installed.
set_tests_properties(e2e_closed_streams PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)

# The window manager ended under a fullscreen game, several times over.
if(TARGET kurpo_close_window)
  add_test(NAME e2e_window_manager_gone
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_manager_gone.sh
                   $<TARGET_FILE:kurpo> $<TARGET_FILE:kurpo_close_window>)
  # 77: Xvfb, openbox, xdotool, ImageMagick or x11-utils is not installed.
  set_tests_properties(e2e_window_manager_gone PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                          RUN_SERIAL TRUE)
endif()

# A window manager that loses the first request to map each window.
if(TARGET kurpo_close_window)
  add_executable(kurpo_forgetful_wm ${CMAKE_CURRENT_SOURCE_DIR}/e2e/forgetful_wm.cpp)
  target_compile_options(kurpo_forgetful_wm PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo_forgetful_wm PRIVATE X11::X11)
  add_test(NAME e2e_lost_map_request
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/lost_map_request.sh $<TARGET_FILE:kurpo>
                   $<TARGET_FILE:kurpo_forgetful_wm> $<TARGET_FILE:kurpo_close_window>)
  # 77: Xvfb, xdotool, ImageMagick or x11-utils is not installed.
  set_tests_properties(e2e_lost_map_request PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                                                       RUN_SERIAL TRUE ENVIRONMENT SDL_AUDIODRIVER=dummy)
endif()

# The display lost for good: the X server gone, the connection killed, a window destroyed.
if(X11_FOUND)
  add_executable(kurpo_destroy_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/destroy_window.cpp)
  target_compile_options(kurpo_destroy_window PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(kurpo_destroy_window PRIVATE X11::X11)
  add_test(NAME e2e_display_lost
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/display_lost.sh $<TARGET_FILE:kurpo>
                   $<TARGET_FILE:kurpo_destroy_window>)
  # 77: Xvfb, xdotool, ImageMagick or x11-utils is not installed.
  set_tests_properties(e2e_display_lost PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
endif()

# A display that accepts the connection and never answers, and SIGTERM and SIGINT at every stage.
add_test(NAME e2e_silent_display
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/silent_display.sh $<TARGET_FILE:kurpo>)
# 77: Xvfb, xdotool, ImageMagick, x11-utils or python3 is not installed.
set_tests_properties(e2e_silent_display PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
