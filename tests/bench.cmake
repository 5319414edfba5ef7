# kurpo-bench: what a frame and a tick cost against the fill of the playfield, how many heap
# allocations they make (there should be none), how evenly the SDL timer ticks, a link's round
# trip on loopback, and a net game's tick against a local one. Built with the tests; .ci/run runs a short pass, by hand: ./tests/kurpo-bench
find_package(benchmark REQUIRED)

add_executable(kurpo-bench
  ${CMAKE_CURRENT_SOURCE_DIR}/bench/frame_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bench/cadence_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bench/link_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bench/net_tick_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bench/allocation_counter.cpp)
target_compile_options(kurpo-bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo-bench PRIVATE kurpo_game kurpo_platform_headless kurpo_platform_sdl
                                          SDL2::SDL2 benchmark::benchmark)
# The link's round trip runs a WebSocket server of its own, and the net game's tick the game's
# own relay.
target_link_libraries(kurpo-bench PRIVATE kurpo_link kurpo_relay_server Boost::headers
                                          Threads::Threads)
# The counter replaces the global operator new; GCC takes the free() in the matching operator
# delete for a mismatch once both are inlined.
target_compile_options(kurpo-bench PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete>)

# One fullscreen present in memory, by screen size: ./tests/kurpo_fullscreen_bench
add_executable(kurpo_fullscreen_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/fullscreen_bench.cpp)
target_compile_options(kurpo_fullscreen_bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_fullscreen_bench PRIVATE kurpo_platform_sdl SDL2::SDL2 benchmark::benchmark)
