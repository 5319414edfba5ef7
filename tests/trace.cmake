# The tests of kurpo-trace run the built tool, so they need it built first and need to know where
# it is and where the recorded replays lie.
add_dependencies(kurpo_tests kurpo-trace)
target_link_libraries(kurpo_tests PRIVATE kurpo_trace_core)
target_compile_definitions(kurpo_tests PRIVATE
  KURPO_TRACE_TOOL="$<TARGET_FILE:kurpo-trace>"
  KURPO_REPLAY_DIR="${CMAKE_CURRENT_SOURCE_DIR}/replays")

# A reader that goes away early (as `| head` does) must not end kurpo-trace by SIGPIPE, whatever
# the signal's disposition in the shell that started it: status 1 and one line on stderr.
add_test(NAME trace_reader_gone
         COMMAND bash -c [[
err=$(mktemp) && trap 'rm -f "$err"' EXIT
env --default-signal=PIPE "$0" --players 1 --ticks 5000 2>"$err" | head -c100 >/dev/null
status=${PIPESTATUS[0]}
if [ "$status" = 1 ] && [ "$(wc -l <"$err")" = 1 ] &&
   grep -qx 'kurpo-trace: cannot write the output: Broken pipe' "$err"; then exit 0; fi
echo "status $status, stderr:" && cat "$err" && exit 1
]] $<TARGET_FILE:kurpo-trace>)
