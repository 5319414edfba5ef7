# The frame benchmark: one whole tick of a busy world on the headless platform. Built with the
# tests, run by hand (not by ctest): ./tests/kurpo_bench
find_package(benchmark REQUIRED)

add_executable(kurpo_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/frame_bench.cpp)
target_compile_options(kurpo_bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_bench PRIVATE kurpo_game benchmark::benchmark)
# The benchmark replaces the global operator new to count allocations; GCC takes the free() in the
# matching operator delete for a mismatch once both are inlined.
target_compile_options(kurpo_bench PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete>)

# One fullscreen present in memory, by screen size: ./tests/kurpo_fullscreen_bench
add_executable(kurpo_fullscreen_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/fullscreen_bench.cpp)
target_compile_options(kurpo_fullscreen_bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_fullscreen_bench PRIVATE kurpo_game benchmark::benchmark)
