# The real kurpo-relay on 127.0.0.1, driven by WebSocket clients of the test's own; and the
# forward latency through it, by hand: ./tests/kurpo_relay_latency_bench
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)

# A test program that runs the real kurpo-relay, whose path it is given as KURPO_RELAY.
function(kurpo_relay_tests name source)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  target_compile_options(${name} PRIVATE ${KURPO_WARNINGS})
  target_link_libraries(${name} PRIVATE kurpo_relay_core Boost::headers Threads::Threads
                                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KURPO_RELAY="$<TARGET_FILE:kurpo-relay>")
  add_dependencies(${name} kurpo-relay)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 LABELS relay)
endfunction()

kurpo_relay_tests(relay_wire_tests relay/relay_wire_test.cpp)

add_executable(kurpo_relay_latency_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/relay_latency_bench.cpp)
target_compile_options(kurpo_relay_latency_bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_relay_latency_bench PRIVATE kurpo_relay_server Boost::headers
                                                        Threads::Threads)

# Two relays behind HAProxy, as tools/relay-cluster.sh runs them.
kurpo_relay_tests(relay_cluster_tests relay/relay_cluster_test.cpp)
target_compile_definitions(relay_cluster_tests
                           PRIVATE KURPO_RELAY_CLUSTER="${CMAKE_SOURCE_DIR}/tools/relay-cluster.sh")

# Hostile clients against the real kurpo-relay, with a pair of seats playing on beside them.
kurpo_relay_tests(relay_hostile_tests relay/relay_hostile_test.cpp)

# The server's forwarding allocates nothing once warm, counted by a replaced global operator new.
add_executable(relay_allocation_tests ${CMAKE_CURRENT_SOURCE_DIR}/relay/relay_allocation_test.cpp)
target_compile_options(relay_allocation_tests PRIVATE ${KURPO_WARNINGS}
                       $<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete>)
target_link_libraries(relay_allocation_tests PRIVATE kurpo_relay_server Boost::headers
                                                     Threads::Threads GTest::gtest GTest::gtest_main)
gtest_discover_tests(relay_allocation_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 LABELS relay)
