# The soak: 200 games of random play in eight shards, so ctest runs them side by side, the world's
# rules checked after every tick; and one whole program run, menu to EXIT, which under the asan
# preset is also checked for leaks when it ends.
set(KURPO_SOAK_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/soak/invariants.cpp)
add_executable(kurpo_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak_main.cpp ${KURPO_SOAK_SOURCES})
target_compile_options(kurpo_soak PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_soak PRIVATE kurpo_game kurpo_platform_headless)
target_sources(kurpo_tests PRIVATE ${KURPO_SOAK_SOURCES})

set(KURPO_SOAK_SHARDS 8)
set(KURPO_SOAK_GAMES_PER_SHARD 25)
foreach(shard RANGE 1 ${KURPO_SOAK_SHARDS})
  math(EXPR first_seed "${shard} * 1000")
  add_test(NAME soak_${shard}
           COMMAND kurpo_soak --games ${KURPO_SOAK_GAMES_PER_SHARD} --first-seed ${first_seed})
  set_tests_properties(soak_${shard} PROPERTIES LABELS soak TIMEOUT 1500)
endforeach()
add_test(NAME soak_whole_game COMMAND kurpo_soak --whole-game)
set_tests_properties(soak_whole_game PROPERTIES LABELS soak)

# No heap allocation during play, counted by a replaced global operator new.
add_executable(kurpo_no_allocation_test ${CMAKE_CURRENT_SOURCE_DIR}/alloc/no_allocation_test.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/bench/allocation_counter.cpp)
target_compile_options(kurpo_no_allocation_test PRIVATE ${KURPO_WARNINGS}
                       $<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete>)
target_link_libraries(kurpo_no_allocation_test PRIVATE kurpo_game kurpo_net kurpo_platform_headless
                                                        kurpo_relay_core kurpo_relay_server kurpo_shell
                                                        GTest::gtest GTest::gtest_main)
gtest_discover_tests(kurpo_no_allocation_test DISCOVERY_TIMEOUT 60)

# Under AddressSanitizer the leak checker must see a leak made on purpose.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  add_executable(kurpo_leak_probe ${CMAKE_CURRENT_SOURCE_DIR}/soak/leak_probe.cpp)
  add_test(NAME leak_checker_runs COMMAND kurpo_leak_probe)
  # The checker's report is what passes; it ends the probe with its own status, not an abort.
  set_tests_properties(leak_checker_runs PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    PASS_REGULAR_EXPRESSION "LeakSanitizer: detected memory leaks" LABELS soak)
endif()
