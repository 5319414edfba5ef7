# The desktop platform on SDL2, and the program on it: the only part of the game that links SDL.
# SDL stays private to the platform: its interface (platform/sdl/sdl_platform.h) needs no SDL
# header, so main.cpp compiles without one like the rest of the shell.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

kurpo_layer(kurpo_platform_sdl STATIC
  platform/sdl/sdl_audio.cpp
  platform/sdl/sdl_display.cpp
  platform/sdl/sdl_fullscreen.cpp
  platform/sdl/sdl_gamepad.cpp
  platform/sdl/sdl_key_repeats.cpp
  platform/sdl/sdl_keys.cpp
  platform/sdl/sdl_platform.cpp
  platform/sdl/sdl_scale.cpp
  platform/sdl/sdl_signals.cpp
  platform/sdl/sdl_timer.cpp
  platform/sdl/sdl_wm_hints.cpp
  platform/sdl/sdl_x11.cpp
  platform/sdl/sdl_x11_errors.cpp
  platform/standard_streams.cpp)
kurpo_include_root(kurpo_platform_sdl platform/sdl platform/standard_streams.h)
target_link_libraries(kurpo_platform_sdl PUBLIC kurpo_raster kurpo_seam kurpo_pad_seats
                                         PRIVATE kurpo_base kurpo_link SDL2_mixer::SDL2_mixer SDL2::SDL2)

add_executable(kurpo shell/main.cpp)
target_compile_options(kurpo PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo PRIVATE kurpo_game kurpo_platform_sdl)
