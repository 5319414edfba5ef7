# The layers kept apart, read off the build itself: the compile commands and kurpo-trace's
# libraries.
add_test(NAME layers_apart
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layers/layers_apart.sh
                 ${CMAKE_BINARY_DIR}/compile_commands.json $<TARGET_FILE:kurpo-trace>)
