# The tools' way of showing a word they refuse, shared by kurpo-trace and kurpo-sounds.
add_library(kurpo_quoted STATIC ${CMAKE_CURRENT_LIST_DIR}/quoted.cpp)
target_compile_options(kurpo_quoted PRIVATE ${KURPO_WARNINGS})
kurpo_include_root(kurpo_quoted tools)
