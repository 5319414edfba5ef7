# The tests of kurpo-sounds run the built tool, so they need it built first and need to know where
# it is.
add_dependencies(kurpo_tests kurpo-sounds)
target_compile_definitions(kurpo_tests PRIVATE KURPO_SOUNDS_TOOL="$<TARGET_FILE:kurpo-sounds>")
