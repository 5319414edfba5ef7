# The game's web page in headless Chromium, label "web": the page is built with emscripten into
# web/ of this build directory, then driven by puppeteer-core (tests/web, npm ci from its lockfile;
# tools/install-deps.sh does it). The page is the same wasm whatever this build's flags, so a
# sanitizer build leaves these tests to the plain one.
# web.sh's own command line, which needs neither a browser nor emscripten.
add_test(NAME web_sh_port COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/port_refused.sh
                                  ${CMAKE_SOURCE_DIR})

if(CMAKE_CXX_FLAGS MATCHES "sanitize")
  return()
endif()
find_program(KURPO_NODE node)
if(NOT KURPO_NODE)
  message(STATUS "node not found: the web page's tests are left out")
  return()
endif()

set(KURPO_WEB_BUILD ${CMAKE_BINARY_DIR}/web)
add_test(NAME web_site
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/build_site.sh ${CMAKE_SOURCE_DIR}
                 ${KURPO_WEB_BUILD} $<TARGET_FILE:kurpo-fontgen>
                 $<TARGET_FILE:kurpo-icon>)
set_tests_properties(web_site PROPERTIES FIXTURES_SETUP kurpo_web_site LABELS web
                                         SKIP_RETURN_CODE 77 TIMEOUT 900)

# The replays are played by a few browsers side by side, each taking its share (the arguments
# of replays.test.mjs), so that the longest share rather than the sum sets the label's time.
set(KURPO_WEB_SUITES page test_bench touch install link net_game)
foreach(suite ${KURPO_WEB_SUITES})
  add_test(NAME web_${suite} COMMAND ${KURPO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/${suite}.test.mjs)
endforeach()
foreach(share "one_fish;two_fish" "boss_group" "long_drift" "game_over" "boss_down")
  string(REPLACE ";" "_" names "${share}")
  list(APPEND KURPO_WEB_SUITES replays_${names})
  add_test(NAME web_replays_${names}
           COMMAND ${KURPO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/replays.test.mjs ${share})
endforeach()
# A desktop seat under a virtual X server against a page seat, in real time like the end-to-end
# tests.
list(APPEND KURPO_WEB_SUITES desktop_seat)
add_test(NAME web_desktop_seat
         COMMAND ${KURPO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/desktop_seat.test.mjs)
foreach(suite ${KURPO_WEB_SUITES})
  # 77: no chromium on PATH, or puppeteer-core is not installed.
  set_tests_properties(web_${suite} PROPERTIES
    FIXTURES_REQUIRED kurpo_web_site LABELS web SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "KURPO_SITE=${KURPO_WEB_BUILD}/site;KURPO_TRACE=$<TARGET_FILE:kurpo-trace>;KURPO_REPLAYS=${CMAKE_CURRENT_SOURCE_DIR}/replays;KURPO_RELAY=$<TARGET_FILE:kurpo-relay>")
endforeach()
# 77 also when Xvfb or xdotool is not installed.
set_tests_properties(web_desktop_seat PROPERTIES RUN_SERIAL TRUE)
set_property(TEST web_desktop_seat APPEND PROPERTY ENVIRONMENT "KURPO=$<TARGET_FILE:kurpo>")

# The native half of the page's benchmark; tests/web/bench.mjs runs it beside the page.
find_package(benchmark REQUIRED)
add_executable(kurpo_web_tick_bench ${CMAKE_CURRENT_SOURCE_DIR}/web/tick_bench.cpp)
target_compile_options(kurpo_web_tick_bench PRIVATE ${KURPO_WARNINGS})
target_link_libraries(kurpo_web_tick_bench PRIVATE kurpo_game kurpo_platform_headless
                                                   benchmark::benchmark)
