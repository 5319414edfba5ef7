# kurpo-trace: the game's own code run headless and deterministic, printing the world per tick.
add_executable(kurpo-trace ${CMAKE_CURRENT_LIST_DIR}/kurpo_trace.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp)
target_compile_options(kurpo-trace PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo-trace PRIVATE kurpo_game)
