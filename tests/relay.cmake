# The real kurpo-relay on 127.0.0.1, driven by WebSocket clients of the test's own; and the
# forward latency through it, by hand: ./tests/kurpo_relay_latency_bench
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)

add_executable(relay_wire_tests ${CMAKE_CURRENT_SOURCE_DIR}/relay/relay_wire_test.cpp)
target_compile_options(relay_wire_tests PRIVATE ${KURPO_WARNINGS})
target_link_libraries(relay_wire_tests PRIVATE kurpo_relay_core Boost::headers Threads::Threads
                                               GTest::gtest GTest::gtest_main)
target_compile_definitions(relay_wire_tests PRIVATE KURPO_RELAY="$<TARGET_FILE:kurpo-relay>")
add_dependencies(relay_wire_tests kurpo-relay)
gtest_discover_tests(relay_wire_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 LABELS relay)

add_executable(kurpo_relay_latency_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/relay_latency_bench.cpp)
target_compile_options(kurpo_relay_latency_bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_relay_latency_bench PRIVATE kurpo_relay_server Boost::headers
                                                        Threads::Threads)

# Two relays behind HAProxy, as tools/relay-cluster.sh runs them.
add_executable(relay_cluster_tests ${CMAKE_CURRENT_SOURCE_DIR}/relay/relay_cluster_test.cpp)
target_compile_options(relay_cluster_tests PRIVATE ${KURPO_WARNINGS})
target_link_libraries(relay_cluster_tests PRIVATE kurpo_relay_core Boost::headers Threads::Threads
                                                  GTest::gtest GTest::gtest_main)
target_compile_definitions(
  relay_cluster_tests PRIVATE KURPO_RELAY="$<TARGET_FILE:kurpo-relay>"
                              KURPO_RELAY_CLUSTER="${CMAKE_SOURCE_DIR}/tools/relay-cluster.sh")
add_dependencies(relay_cluster_tests kurpo-relay)
gtest_discover_tests(relay_cluster_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 LABELS relay)
