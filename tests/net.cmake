# Games on two machines: two kurpo-trace seats through the real kurpo-relay on loopback.
add_test(NAME net_two_seats
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/two_seats.sh $<TARGET_FILE:kurpo-relay>
                 $<TARGET_FILE:kurpo-trace> ${CMAKE_CURRENT_SOURCE_DIR}/replays)
set_tests_properties(net_two_seats PROPERTIES TIMEOUT 180)
add_test(NAME net_gone_and_back
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/gone_and_back.sh $<TARGET_FILE:kurpo-relay>
                 $<TARGET_FILE:kurpo-trace> ${CMAKE_CURRENT_SOURCE_DIR}/replays)
set_tests_properties(net_gone_and_back PROPERTIES TIMEOUT 240)
