# relay-load: many rooms of scripted seats against a running kurpo-relay, for its figures of
# latency, CPU and memory under load (see tools/relay_load.cpp).
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)

add_executable(relay-load ${CMAKE_CURRENT_LIST_DIR}/relay_load.cpp)
target_compile_options(relay-load PRIVATE ${KURPO_WARNINGS})
target_link_libraries(relay-load PRIVATE kurpo_relay_core Boost::headers Threads::Threads)
