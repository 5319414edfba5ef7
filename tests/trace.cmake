# The tests of kurpo-trace run the built tool, so they need it built first and need to know where
# it is and where the recorded replays lie.
add_dependencies(kurpo_tests kurpo-trace)
target_link_libraries(kurpo_tests PRIVATE kurpo_trace_core)
target_compile_definitions(kurpo_tests PRIVATE
  KURPO_TRACE_TOOL="$<TARGET_FILE:kurpo-trace>"
  KURPO_REPLAY_DIR="${CMAKE_CURRENT_SOURCE_DIR}/replays")
