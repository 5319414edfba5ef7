# The real program's command line where no display is: it must answer without opening one.
add_test(NAME command_line_without_display
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/command_line.sh $<TARGET_FILE:kurpo>
                 ${PROJECT_VERSION})
