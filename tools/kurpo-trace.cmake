# kurpo-trace: the game's own code run headless and deterministic, printing the world per tick.
# The run itself is a library of its own, so that tests can drive it in their process as well.
add_library(kurpo_trace_core STATIC ${CMAKE_CURRENT_LIST_DIR}/trace_core.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/trace_net.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp)
target_compile_options(kurpo_trace_core PRIVATE ${KURPO_WARNINGS})
# The tools see their own folder beside the game they link.
kurpo_include_root(kurpo_trace_core tools)
# A seat of a game on two machines plays the lockstep through the relay's envelope.
target_link_libraries(kurpo_trace_core PUBLIC kurpo_game kurpo_platform_headless kurpo_base kurpo_net
                                              kurpo_relay_core)

add_executable(kurpo-trace ${CMAKE_CURRENT_LIST_DIR}/kurpo_trace.cpp)
target_compile_options(kurpo-trace PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo-trace PRIVATE kurpo_trace_core)
