// kurpo-trace: runs the game's own world and routines on the headless platform, with a scripted
// keyboard and a seeded generator, and prints every field of the world after every tick as one JSON
// object per line. The same command line gives the same bytes on every run and every machine, so a
// run is something a bug report, a replay and a regression test can be made of.
//
//   kurpo-trace --players N [--seed S] [--ticks T] [--start-group G] [--keys FILE] [--draw]
//               [--frame TICK:PATH.bmp]...
//   kurpo-trace --replay FILE [--draw]
//   kurpo-trace --net ws://HOST:PORT/room/CODE --seat 1|2 [--seed S] [--ticks T] [--keys FILE]
//   kurpo-trace --sheets DIR
//   kurpo-trace --help
//
// The option names, the JSON shapes, the key names and their order are read by other tools: keep
// them as they are.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "tools/trace_core.h"

int main(int argc, char** argv) {
  using namespace kurpo;
  using namespace kurpo::trace;
  // A reader that goes away (`| head`) is a failed write like any other, said in one line with
  // status 1, rather than a death by SIGPIPE that says nothing.
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  KeyScript keys;
  std::optional<Recording> recording;
  try {
    options = ParseOptions(argc, argv);
    if (options.help) return WriteOut(stdout, UsageText()) && CloseOut(stdout) ? 0 : kExitFailure;
    if (!options.sheetsDir.empty()) return WriteSheets(options.sheetsDir);
    if (!options.keysPath.empty()) keys = ReadKeys(options.keysPath);
    if (!options.replayPath.empty()) {
      std::string why;
      recording = ReadRecording(options.replayPath, why);
      if (!recording) {
        throw UsageError{"cannot replay " + Quoted(options.replayPath, kQuotedPathBytes) + ": " +
                         why};
      }
    }
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kurpo-trace: %s%.*s\n", error.message.c_str(), int(kSeeHelp.size()),
                 kSeeHelp.data());
    return kExitUsage;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  try {
    const int status = recording                 ? Replay(options, *recording, stdout)
                       : !options.netUrl.empty() ? TraceNet(options, keys, stdout)
                                                 : Trace(options, keys, stdout);
    return status == 0 && !CloseOut(stdout) ? kExitFailure : status;
  } catch (const ProgramEnded& ended) {
    return CloseOut(stdout) ? ended.status : kExitFailure;
  }
}
