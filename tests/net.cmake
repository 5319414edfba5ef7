# Games on two machines: two kurpo-trace seats through the real kurpo-relay on loopback.
add_test(NAME net_two_seats
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/two_seats.sh $<TARGET_FILE:kurpo-relay>
                 $<TARGET_FILE:kurpo-trace> ${CMAKE_CURRENT_SOURCE_DIR}/replays)
set_tests_properties(net_two_seats PROPERTIES TIMEOUT 180)

# A slow network for the tests: every chunk of each direction held back a mean give or take a
# jitter, between a seat and the relay.
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
add_executable(delay-proxy ${CMAKE_CURRENT_SOURCE_DIR}/net/delay_proxy.cpp)
target_compile_options(delay-proxy PRIVATE ${KURPO_WARNINGS})
target_link_libraries(delay-proxy PRIVATE kurpo_base Boost::headers Threads::Threads)

# Two kurpo-trace seats with the delay proxy between a seat and the relay.
add_test(NAME net_delayed_seats
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/delayed_seats.sh $<TARGET_FILE:kurpo-relay>
                 $<TARGET_FILE:kurpo-trace> $<TARGET_FILE:delay-proxy>
                 ${CMAKE_CURRENT_SOURCE_DIR}/replays)
set_tests_properties(net_delayed_seats PROPERTIES TIMEOUT 180)

# The proxy's lines, and the program between a client and an echo server.
add_executable(delay_proxy_tests ${CMAKE_CURRENT_SOURCE_DIR}/net/delay_proxy_test.cpp)
target_compile_options(delay_proxy_tests PRIVATE ${KURPO_WARNINGS})
target_link_libraries(delay_proxy_tests PRIVATE Boost::headers Threads::Threads GTest::gtest
                                                GTest::gtest_main)
# The relay's child-process helper starts the proxy; it names the relay as its default program.
target_compile_definitions(delay_proxy_tests PRIVATE KURPO_DELAY_PROXY="$<TARGET_FILE:delay-proxy>"
                                                     KURPO_RELAY="$<TARGET_FILE:kurpo-relay>")
add_dependencies(delay_proxy_tests delay-proxy)
gtest_discover_tests(delay_proxy_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 LABELS net)

# Seats that lose each other mid-game and go on: a seat killed and started again, the relay
# killed and started again, a seat that never comes back.
add_test(NAME net_gone_and_back
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/gone_and_back.sh $<TARGET_FILE:kurpo-relay>
                 $<TARGET_FILE:kurpo-trace> ${CMAKE_CURRENT_SOURCE_DIR}/replays)
set_tests_properties(net_gone_and_back PROPERTIES TIMEOUT 240)
