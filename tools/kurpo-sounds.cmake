# kurpo-sounds: writes the game's synthesised effects as WAV files, to listen to or measure them.
add_executable(kurpo-sounds ${CMAKE_CURRENT_LIST_DIR}/kurpo_sounds.cpp)
target_compile_options(kurpo-sounds PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo-sounds PRIVATE kurpo_game kurpo_base)
