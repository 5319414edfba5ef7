# Whole numbers as kurpo-trace's options take them; the page's test address reads its seed and
# group through the same library.
add_library(kurpo_option_number STATIC ${CMAKE_CURRENT_LIST_DIR}/option_number.cpp)
target_compile_options(kurpo_option_number PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_option_number PUBLIC kurpo_quoted)
