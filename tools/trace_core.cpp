// The run of kurpo-trace: the game's own world and routines on the headless platform, a scripted
// keyboard, a seeded generator, and every field of the world printed after every tick.
#include "tools/trace_core.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "assets/assets.h"
#include "base/option_number.h"
#include "draw/raster/xpm.h"
#include "shell/game_window.h"
#include "sim/world_fields.h"
#include "sim/world_hash.h"
#include "sim/world_snapshot.h"
#include "tools/bmp_writer.h"
#include "tools/trace_net.h"

namespace kurpo::trace {
namespace {

constexpr int64_t kMaxTicks = 2147483647;  // a tick count fits a long, like the game's counters

// Turns a refused number into a UsageError that carries the reader's own message. The bounds are
// inclusive, as --players with 1 and 2 shows, and the narrowing casts at the call sites rely on
// them: a value checked against 1 and 2 always fits an int16_t.
uint64_t RequireUnsigned(std::string_view option, std::string_view text, uint64_t min,
                         uint64_t max) {
  OptionNumber number = ReadOptionNumber(option, text, min, max);
  if (!number.value) throw UsageError{std::move(number.refusal)};
  return *number.value;
}

}  // namespace

// Works in three passes: a search for --help, a walk that reads and range-checks each option by
// itself, and last the rules between options. Those rules come after the walk so that the order on
// the command line does not matter. Any refusal leaves as a UsageError with a one-line reason.
Options ParseOptions(int argc, const char* const* argv) {
  Options options;
  // --help wins over everything else, so it is looked for before any option can be refused: a
  // command line with an unknown option and --help still gives the help.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      options.help = true;
      return options;
    }
  }
  bool havePlayers = false;
  // The keys are views into argv, so no text is copied. Looking up an option that was not given
  // adds it as false, which reads the same as absent.
  std::map<std::string_view, bool> seen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const bool repeatable = option == "--frame";
    const bool takesValue = option == "--players" || option == "--seed" || option == "--ticks" ||
                            option == "--start-group" || option == "--keys" ||
                            option == "--frame" || option == "--sheets" || option == "--replay" ||
                            option == "--net" || option == "--seat" || option == "--desync-at" ||
                            option == "--come-back-ms";
    if (!takesValue && option != "--draw" && option != "--live")
      throw UsageError{"unknown option " + Quoted(option)};
    if (!repeatable && seen[option]) throw UsageError{GivenTwice(option)};
    seen[option] = true;
    if (option == "--draw" || option == "--live") {
      (option == "--draw" ? options.draw : options.live) = true;
      continue;
    }
    // The next argument is taken as the value whatever it looks like, so "--keys --draw" names a
    // keys file called --draw and does not switch drawing on.
    if (i + 1 >= argc) throw UsageError{std::string(option) + " needs a value"};
    const std::string_view value = argv[++i];
    if (option == "--players") {
      options.players = int16_t(RequireUnsigned(option, value, 1, 2));
      havePlayers = true;
    } else if (option == "--seed") {
      options.seed = RequireUnsigned(option, value, 0, UINT64_MAX);
    } else if (option == "--ticks") {
      options.ticks = int64_t(RequireUnsigned(option, value, 0, kMaxTicks));
    } else if (option == "--start-group") {
      options.startGroup = int32_t(RequireUnsigned(option, value, 0, kLastGroup));
    } else if (option == "--keys") {
      if (value.empty()) throw UsageError{"--keys needs a file name"};
      options.keysPath = value;
    } else if (option == "--net") {
      // Only the scheme is checked here; the host, the port and the room are left to the joining
      // of the relay. A value shorter than five characters simply compares unequal.
      if (value.substr(0, 5) != "ws://")
        throw UsageError{"--net wants ws://HOST:PORT/room/CODE, not " + Quoted(value)};
      options.netUrl = value;
    } else if (option == "--come-back-ms") {
      options.comeBackMs = int64_t(RequireUnsigned(option, value, 1, 600'000));
    } else if (option == "--desync-at") {
      options.desyncAt = int64_t(RequireUnsigned(option, value, 0, kMaxTicks));
    } else if (option == "--seat") {
      options.seat = int16_t(RequireUnsigned(option, value, 1, 2));
    } else if (option == "--replay") {
      if (value.empty()) throw UsageError{"--replay needs a file name"};
      options.replayPath = value;
    } else if (option == "--sheets") {
      if (value.empty()) throw UsageError{"--sheets needs a directory"};
      options.sheetsDir = value;
    } else {  // --frame TICK:PATH
      // The first colon splits the value, so the path may hold colons of its own: "12:a:b.bmp" is
      // tick 12 and path "a:b.bmp". A value with nothing after that colon is refused.
      const size_t colon = value.find(':');
      if (colon == std::string_view::npos || colon + 1 == value.size())
        throw UsageError{"--frame wants TICK:PATH.bmp, not " + Quoted(value)};
      const uint64_t tick = RequireUnsigned("--frame's tick", value.substr(0, colon), 0, kMaxTicks);
      options.frames.push_back(Frame{int64_t(tick), std::string(value.substr(colon + 1))});
    }
  }
  // Writing the art plays no game, so the rules below, --players being required among them, do not
  // apply.
  if (!options.sheetsDir.empty()) return options;
  if (!options.replayPath.empty()) {
    // A recording holds the whole game: its players, its seed, its input and its length.
    for (const char* own :
         {"--players", "--seed", "--ticks", "--start-group", "--keys", "--frame", "--live"}) {
      if (seen[own]) throw UsageError{std::string(own) + " does not go with --replay"};
    }
    return options;
  }
  // Either option alone enters this branch, so that the lone one is refused here instead of being
  // ignored. A seat that was given is 1 or 2, which leaves 0 to mean none was given.
  if (!options.netUrl.empty() || seen["--seat"]) {
    // A game on two machines is always for two; the host names the seed.
    if (options.netUrl.empty() || options.seat == 0)
      throw UsageError{"--net and --seat go together"};
  } else {
    for (const char* own : {"--desync-at", "--live", "--come-back-ms"}) {
      if (seen[own]) throw UsageError{std::string(own) + " goes with --net"};
    }
  }
  if (!options.netUrl.empty()) {
    for (const char* own : {"--players", "--frame"}) {
      if (seen[own]) throw UsageError{std::string(own) + " does not go with --net"};
    }
    if (options.seat == 2 && seen["--seed"])
      throw UsageError{"--seed is the host's: seat 2 plays the host's seed"};
    options.players = 2;
    return options;
  }
  if (!havePlayers) throw UsageError{"--players 1 or --players 2 is required"};
  // Waits until the walk is over because --ticks may follow --frame. With 100 ticks, a picture of
  // tick 100 is accepted and one of tick 101 is refused. Thanks to this check, a run that plays
  // all its ticks needs no search for missed pictures.
  for (const Frame& frame : options.frames) {
    if (frame.tick > options.ticks) {
      throw UsageError{"--frame tick " + std::to_string(frame.tick) + " lies after the last tick " +
                       std::to_string(options.ticks)};
    }
  }
  return options;
}

// The ranges and defaults in this text are written by hand, apart from the checks in ParseOptions:
// the 74 of --start-group stands beside kLastGroup there, for one. A change to either has to be
// made in both.
std::string_view UsageText() {
  return R"(Usage: kurpo-trace --players N [--seed S] [--ticks T] [--start-group G] [--keys FILE]
                   [--draw] [--frame TICK:PATH.bmp]...
       kurpo-trace --replay FILE [--draw]
       kurpo-trace --net ws://HOST:PORT/room/CODE --seat 1|2 [--seed S] [--ticks T] [--keys FILE]
                   [--draw] [--live]
       kurpo-trace --sheets DIR
       kurpo-trace --help

Runs the game without a window, with a seeded generator and a scripted keyboard, and prints the
world after every tick as one JSON object per line. The same command line gives the same output
on every machine.

Options:
  --players N        1 or 2 players; required unless --sheets is given
  --seed S           the generator's seed, 0 to 18446744073709551615 (default 1)
  --ticks T          how many ticks to run, 0 to 2147483647 (default 100)
  --start-group G    the group of the spawn script the game starts from, 0 to 74 (default 0)
  --keys FILE        the keys held during each tick, as below; without it no key is ever held
  --draw             adds each tick's drawing calls to its line
  --frame TICK:PATH  writes the picture after that tick (0 to T) as a 24-bit BMP; may be repeated
  --replay FILE      plays the games that kurpo --record FILE wrote, with their players, seeds
                     and input, each from its tick 0, and says on stderr whether each ends with
                     the world it was recorded with
  --net URL          plays one seat of a game for two through the relay at URL
                     (ws://HOST:PORT/room/CODE); the other seat is another machine's
  --seat N           with --net: 1, the host, whose --seed both play, or 2; the seat's --keys
                     are written in the first player's codes at the ticks they play, so that two
                     seats' files merged into one give the same game with --players 2; both
                     seats must give the same --start-group, if any
  --live             with --net: plays at the game's own pace, ten ticks a second, the delay
                     following the round trip as the game's own does (so a change of delay
                     plays one tick's records twice, and the run is no longer the one process's);
                     says last on stderr, in one line, how many ticks waited for the other seat
                     when they fell due, the last tick that did (0 for none), the longest wait,
                     and the delay at the end and at its highest
  --desync-at T      with --net, for tests of the network: moves this seat's first fish by a
                     pixel after tick T, so that the next tick starts from different worlds
  --come-back-ms MS  with --net, for tests of the network: how long a seat that lost the other
                     mid-game waits for it to come back before it plays on alone (default
                     30000); a seat killed and started again with the same room and seat takes
                     the game up from the other and prints its lines from there
  --sheets DIR       writes the decoded art (enemy.bmp, kurpo.bmp, title.bmp) into DIR and runs
                     no game
  --help             prints this and runs nothing

Keys file: a line per tick that has keys held, each tick at most once, in any order:
  TICK VK VK ...
TICK is a whole number from 1; each VK is the virtual-key code of a key held during that tick,
1 to 254. Ticks without a line have every key up. Empty lines and lines that start with # are
skipped. A keys file larger than 16 MiB, or with a line longer than 4096 bytes, is refused.
The keys the fish are played with:
  first player:   Y 89 up, N 78 down, G 71 left, J 74 right, Z 90 blow
  second player:  keypad 8 104 up, keypad 2 98 down, keypad 4 100 left, keypad 6 102 right,
                  Up 38 blow
For example, the first fish swims right for two ticks, then right and up while it blows:
  1 74
  2 74
  3 74 89 90

Output: one line per tick, from tick 0 (the new game before its first tick), each a JSON object:
  "tick"   the tick's number
  "world"  every field of the world after the tick: Player, FoamCount, ScrollX, PlayersOut,
           EndCount, BossDown, SpawnCount, ScriptPos, SpawnEvery; the tables Players, Shots,
           Enemies, Tails and Foams, an object with every field for each slot; ShotDX, ShotDY
  "draw"   with --draw: the tick's drawing calls on the game window, in order, each one of
             ["box", x1, y1, x2, y2, colour]
             ["sprite", sheet, X, Y, W, H, SrcX, SrcY, MaskX, MaskY]
             ["text", text, x, y, points, colour]
           with colours packed as 0x00BBGGRR
  "menu"   true on the last line when the end-of-game captions are over and the title menu would
           come back; the run stops there

Exit status: 0 when the run is done; 1 when the output or a picture cannot be written, when the
game goes back to the title menu before a --frame's tick, or when a replayed game's world differs
from its recording; 2 when the command line, the keys file or the recording is refused. Every failure says why in one line on stderr.
)";
}

namespace {
constexpr int kFirstKey = 1;  // virtual-key codes run from 1 to 254
constexpr int kLastKey = 254;

// A closing FILE*, so that every way out of a read closes what it opened.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Reads the file in blocks, gathers the bytes into lines and hands each line to the take lambda,
// which checks it and adds it to the script. The first bad line ends the read with a UsageError,
// so a caller gets a whole script or none.
KeyScript ReadKeys(const std::string& path) {
  const std::string file = Quoted(path, kQuotedPathBytes);
  // Unquoted, as compilers print it, so that an editor can go to the line.
  const std::string filePrefix = Escaped(path, kQuotedPathBytes) + ":";
  // The error number comes in as an argument, so errno is read before building the message can
  // change it. The lambda returns the exception and leaves the throw to the caller, where the end
  // of the path stays visible.
  const auto cannotRead = [&file](int error) {
    return UsageError{"cannot read the keys file " + file + ": " + std::strerror(error)};
  };
  const auto tooLarge = [&file] {
    // The shift by 20 turns bytes into MiB: 16777216 bytes give 16.
    return UsageError{"the keys file " + file + " is larger than " +
                      std::to_string(kMaxKeysBytes >> 20) + " MiB"};
  };
  const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "rb"));
  if (!in) throw cannotRead(errno);
  // A regular file too large is refused before a byte of it is read; anything else (a pipe, a
  // device) is refused as soon as it has given too much.
  struct stat status {};
  if (fstat(fileno(in.get()), &status) == 0 && S_ISREG(status.st_mode) &&
      uint64_t(status.st_size) > kMaxKeysBytes)
    throw tooLarge();

  KeyScript script;
  // Remembers which line gave each tick, so that a second line for the same tick can be refused by
  // naming the first.
  std::map<int64_t, long> lineOfTick;
  long number = 0;
  // Handles one line without its newline. Blank lines and comments are counted before they are
  // skipped, so the numbers in messages match those an editor shows.
  const auto take = [&](std::string_view line) {
    ++number;
    // Files with CRLF line ends leave a carriage return here, which would otherwise become part of
    // the last word and spoil its number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return;
    const std::string where = filePrefix + std::to_string(number) + ": ";
    std::vector<std::string_view> words;
    std::string_view rest = line.substr(first);
    // Cuts the line at runs of blanks. For "3 74  89" it pushes "3", skips to "74  89", pushes
    // "74", skips both blanks and pushes "89". Blanks at the end leave an empty rest, so no empty
    // word is made. The line is known to hold a character that is not blank, so words[0] exists.
    while (!rest.empty()) {
      const size_t end = rest.find_first_of(" \t");
      words.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest = rest.substr(end);
      const size_t next = rest.find_first_not_of(" \t");
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    const std::optional<uint64_t> tick = ParseUnsigned(words[0], kMaxTicks);
    if (!tick || *tick < 1) {
      throw UsageError{where + "malformed keys line: the tick " + Quoted(words[0]) +
                       " is not a whole number from 1 to " + std::to_string(kMaxTicks)};
    }
    if (const auto earlier = lineOfTick.find(int64_t(*tick)); earlier != lineOfTick.end()) {
      throw UsageError{where + "malformed keys line: tick " + std::to_string(*tick) +
                       " already has line " + std::to_string(earlier->second)};
    }
    lineOfTick[int64_t(*tick)] = number;
    // The entry is made even when no key follows. A line with only "5" is accepted, holds nothing
    // during tick 5, and still counts as that tick's one line.
    std::vector<int>& keys = script[int64_t(*tick)];
    for (size_t w = 1; w < words.size(); ++w) {
      const std::optional<uint64_t> key = ParseUnsigned(words[w], kLastKey);
      if (!key || *key < kFirstKey) {
        throw UsageError{where + "malformed keys line: " + Quoted(words[w]) +
                         " is not a virtual-key code from 1 to 254"};
      }
      keys.push_back(int(*key));
    }
  };

  // Lives outside the read loop because a line may begin in one block and end in the next. The
  // views that take works on point into this string, so it is cleared only after take has
  // returned.
  std::string line;
  line.reserve(kMaxLineBytes);
  uint64_t total = 0;
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
    total += n;
    // Counts what was really read, which also covers pipes and files that grow after the size
    // check. The refusal comes at most one buffer beyond the limit.
    if (total > kMaxKeysBytes) throw tooLarge();
    for (const char c : std::string_view(buffer, n)) {
      if (c == '\n') {
        take(line);
        line.clear();
      } else if (line.size() == kMaxLineBytes) {
        throw UsageError{filePrefix + std::to_string(number + 1) + ": a line longer than " +
                         std::to_string(kMaxLineBytes) + " bytes, starting " + Quoted(line)};
      } else {
        line.push_back(c);
      }
    }
  }
  // fread gives 0 both at the end and on an error, so the two are told apart here. This comes
  // before the leftover text is parsed, so that half a line from a broken read is not taken for a
  // whole one.
  if (std::ferror(in.get())) throw cannotRead(errno);
  // The last line may lack its newline. When the file ends with one, the string is empty here and
  // no extra line is counted.
  if (!line.empty()) take(line);
  return script;
}

// The line itself is the visitor: VisitWorld goes through the world's fields and hands them to it,
// and this function adds only the key and the braces around them.
void PrintWorld(Line& out, const Frm_mainO& game) {
  out.Key("world");
  out.Raw("{");
  VisitWorld(out, game);
  out.Raw("}");
}

// Writes each call as an array whose first element names its kind. What op.v holds depends on that
// kind: four numbers for a box, eight for a sprite, and the x and y of a text. The order of the
// elements is the format UsageText describes, so readers of the output depend on it.
void PrintDraw(Line& out, const std::vector<DrawOp>& ops) {
  out.Key("draw");
  out.Raw("[");
  bool first = true;
  for (const DrawOp& op : ops) {
    if (!first) out.Raw(", ");
    first = false;
    out.Raw("[");
    // There is no default case, so a kind without a case of its own would come out as an empty
    // array.
    switch (op.kind) {
      case DrawOp::Kind::Box:
        out.String("box");
        for (int k = 0; k < 4; ++k) {
          out.Raw(", ");
          out.Int(op.v[size_t(k)]);
        }
        out.Raw(", ");
        out.Int(op.colour);
        break;
      case DrawOp::Kind::Sprite:
        out.String("sprite");
        out.Raw(", ");
        out.String(op.name);
        for (int k = 0; k < 8; ++k) {
          out.Raw(", ");
          out.Int(op.v[size_t(k)]);
        }
        break;
      case DrawOp::Kind::Text:
        out.String("text");
        out.Raw(", ");
        out.String(op.name);
        out.Raw(", ");
        out.Int(op.v[0]);
        out.Raw(", ");
        out.Int(op.v[1]);
        out.Raw(", ");
        out.Number(op.points);
        out.Raw(", ");
        out.Int(op.colour);
        break;
    }
    out.Raw("]");
  }
  out.Raw("]");
}

namespace {

// Writes a picture, or says in one line why it cannot.
bool SavePicture(const Image& image, const std::string& path) {
  if (WriteBmp24(image, path)) return true;
  // Copied at once, because quoting the path and printing may change errno before strerror reads
  // it.
  const int error = errno;
  std::fprintf(stderr, "kurpo-trace: cannot write %s: %s\n", Quoted(path, kQuotedPathBytes).c_str(),
               std::strerror(error));
  return false;
}

}  // namespace

// Makes the directory with its missing parents, then decodes and writes the pictures one by one.
// It stops at the first failure, and pictures written before that stay on the disk.
int WriteSheets(const std::string& dir) {
  std::error_code error;
  // This form reports through the error code instead of throwing. A directory that exists already
  // is no error.
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "kurpo-trace: cannot make the directory %s: %s\n",
                 Quoted(dir, kQuotedPathBytes).c_str(), error.message().c_str());
    return kExitFailure;
  }
  const struct {
    const char* file;
    XpmLines xpm;
  } sheets[] = {{"enemy.bmp", assets::EnemySheet()},
                {"kurpo.bmp", assets::KurpoSheet()},
                {"title.bmp", assets::TitlePicture()}};
  for (const auto& sheet : sheets) {
    const Image image = DecodeXpmImage(sheet.xpm);
    const std::string path = (std::filesystem::path(dir) / sheet.file).string();
    // A width of 0 marks a picture that did not decode, and it is caught before a file is made for
    // it.
    if (image.width == 0) {
      std::fprintf(stderr, "kurpo-trace: the picture for %s does not decode\n", sheet.file);
      return kExitFailure;
    }
    if (!SavePicture(image, path)) return kExitFailure;
  }
  return 0;
}

namespace {

// Gives false in every case, so that a caller can report and fail in one return statement.
bool ReportWriteFailure() {
  const int error = errno;
  std::fprintf(stderr, "kurpo-trace: cannot write the output: %s\n", std::strerror(error));
  return false;
}

}  // namespace

// The flush makes a full disk or a closed pipe show at the text that met it, not at some later
// write. It also lets a reader at the other end of a pipe see each line as soon as it is made.
bool WriteOut(std::FILE* out, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
    return ReportWriteFailure();
  return true;
}

// Closing can fail too, since it writes whatever is still buffered. The stream is gone after this
// call even when the result is false, so it must not be used or closed again.
bool CloseOut(std::FILE* out) {
  return std::fclose(out) == 0 || ReportWriteFailure();
}

namespace {

// The pictures are in command-line order, not tick order, so the whole list is searched at each
// tick. Several pictures may name the same tick, and each gets its file.
bool SaveFrames(const Options& options, int64_t tick, const Image& image) {
  for (const Frame& frame : options.frames) {
    if (frame.tick == tick && !SavePicture(image, frame.path)) return false;
  }
  return true;
}

// The run stops where the title menu comes back, so a picture asked for after that is never made.
bool ReachedEveryFrame(const Options& options, int64_t lastTick) {
  std::optional<int64_t> missed;
  for (const Frame& frame : options.frames) {
    if (frame.tick > lastTick && (!missed || frame.tick < *missed)) missed = frame.tick;
  }
  if (!missed) return true;
  std::fprintf(stderr,
               "kurpo-trace: --frame tick %lld is never reached: the game ended at tick %lld, "
               "when the title menu came back\n",
               static_cast<long long>(*missed), static_cast<long long>(lastTick));
  return false;
}

}  // namespace

namespace {

// One run of the game on the headless platform, its lines written as it goes.
class Run {
 public:
  // Keeps a reference to the options, so they must outlive the run. The recorder is set in the
  // body, when ops_ has been constructed; from then on the game's drawing calls gather there until
  // the next tick clears them.
  Run(const Options& options, std::FILE* out)
      : options_(options), out_(out), platform_(options.seed), game_(platform_) {
    game_.CreateWindow();
    ops_.reserve(256);
    game_.screen.recorder = &ops_;
  }

  // A game from the options: program start leaves every field 0; the menu's choice, then a new
  // game seeded with the seed.
  int Trace(const KeyScript& keys, const std::function<void(Frm_mainO&)>& prepare) {
    game_.Player = options_.players;
    game_.Script_StartAt(options_.startGroup);
    game_.Game_Init();
    // Runs after the new game is set up and before its first line, so whatever it changes already
    // shows in the line of tick 0.
    if (prepare) prepare(game_);

    if (!Emit(0, false)) return kExitFailure;
    auto nextKeys = keys.begin();
    for (int64_t tick = 1; tick <= options_.ticks; ++tick) {
      // A line of the script holds its keys for one tick only, so every key goes up before the
      // next tick's keys go down.
      platform_.ReleaseAllKeys();
      // One cursor walks the script beside the ticks, which relies on the entries being in rising
      // order. Entries below the current tick are passed over: one for tick 0 is dropped at tick
      // 1, since tick 0 runs no game tick.
      while (nextKeys != keys.end() && nextKeys->first < tick)
        ++nextKeys;
      if (nextKeys != keys.end() && nextKeys->first == tick) {
        for (const int key : nextKeys->second)
          platform_.SetKeyHeld(key, true);
      }
      const Stepped stepped = Step(tick);
      if (stepped == Stepped::Failed) return kExitFailure;
      if (stepped == Stepped::Menu) return ReachedEveryFrame(options_, tick) ? 0 : kExitFailure;
    }
    return 0;
  }

  // The recording's games, one after another in the one world, as the game's own replay plays
  // them; each game's lines count its ticks from 0.
  int Replay(const Recording& recording) {
    Verdicts verdicts(*this);
    game_.ReplayFrom(&recording, &verdicts);
    // Caps the timer calls, so that a replay that never ends cannot loop forever. Each game is
    // allowed its ticks and one call more, with one for the whole: games of 3 and 5 ticks give 1 +
    // 4 + 6 = 11.
    size_t bound = 1;
    for (const RecordedGame& game : recording.games)
      bound += game.ticks.size() + 1;
    try {
      game_.Form_Load();
      if (!Emit(0, false)) return kExitFailure;
      for (size_t step = 0; step < bound; ++step) {
        ops_.clear();
        const int before = started_;
        game_.Tim_mainO_Timer();
        if (failed_) return kExitFailure;
        // When a game started during this timer call, the world is that game's fresh one and its
        // line is tick 0. Otherwise the number of records played so far is the tick.
        const int64_t tick = started_ != before ? 0 : int64_t(game_.RecordsPlayed());
        if (!Emit(tick, false)) return kExitFailure;
      }
    } catch (const ProgramEnded& ended) {
      return failed_ ? kExitFailure : ended.status;
    }
    return kExitFailure;  // a replay always ends with its last game
  }

  // One seat of a game on two machines: the game of the host's seed for two, each tick with both
  // seats' records as the seat's lockstep gives them.
  int Net(const KeyScript& keys) {
    // A seat that takes the game up midway restores the other's world into a game of two.
    game_.Player = 2;
    game_.ReplaySeed = options_.seed;
    game_.Script_StartAt(options_.startGroup);
    game_.Game_Init();
    int64_t tick = 0;
    WorldSnapshot snapshot;
    NetSessionConfig config{.url = options_.netUrl,
                            .seat = uint8_t(options_.seat),
                            .seed = options_.seed,
                            .comeBackMs = options_.comeBackMs};
    // Takes tick by reference, so the snapshot is labelled with the tick the loop has reached when
    // the callback runs. The snapshot lives outside the lambda because the view returned refers to
    // it after the lambda has ended.
    config.giveWorld = [this, &tick, &snapshot] {
      TakeWorldSnapshot(game_, platform_, uint32_t(tick), snapshot);
      return snapshot.View();
    };
    // An empty string means the world was taken. A world that reads well but carries another tick
    // than the one announced is refused, since the two seats would then count their ticks apart.
    config.takeWorld = [this](uint32_t at, std::span<const uint8_t> world) -> std::string {
      const SnapshotRead read = RestoreWorldSnapshot(game_, platform_, world);
      if (read.Ok() && read.tick != at) return "a world of tick " + std::to_string(read.tick);
      return read.refusal;
    };
    config.seamControls = [&keys](uint32_t playTick) {
      return NetSeat::ControlsAt(keys, playTick);
    };
    NetSeat seat(platform_, std::move(config), options_.live);
    if (const std::string refused = seat.Join(); !refused.empty()) {
      std::fprintf(stderr, "kurpo-trace: cannot join %s as seat %d: %s\n",
                   Quoted(options_.netUrl, kQuotedPathBytes).c_str(), int(options_.seat),
                   Escaped(refused, kQuotedPathBytes).c_str());
      seat.Leave();
      return kExitFailure;
    }
    std::vector<InputRec> played;
    played.reserve(size_t(options_.ticks));
    // The game is given the address of this vector, so each tick's record has to be appended
    // before the step that plays it.
    game_.PlayRecords(&played);
    int status = 0;
    // A seat that joined a game midway prints from the tick it took the game up at.
    if (!seat.JoinedMidway()) {
      // The seed is known for certain only after joining, because seat 2 plays the host's. The
      // game is therefore set up a second time, now from the seed both seats share.
      game_.ReplaySeed = seat.Seed();
      game_.Game_Init();
      status = Emit(0, false) ? 0 : kExitFailure;
    }
    bool aloneSeen = false;
    // The seat is asked about every tick from 0 to the last one. With --ticks 2 it is asked for 0,
    // 1 and 2, and the game steps for 1 and 2. The hash handed over is that of the world before
    // the tick, which lets a difference between the seats come to light.
    while (status == 0 && tick <= options_.ticks) {
      InputRec input;
      const NetSeat::Step step = seat.Next(tick, keys, WorldHash(game_), input);
      if (step == NetSeat::Step::Over) {
        if (!seat.Failure().empty()) {
          std::fprintf(stderr, "kurpo-trace: the game stopped before tick %lld: %s\n",
                       static_cast<long long>(tick), seat.Failure().c_str());
          status = kExitFailure;
        }
        break;
      }
      if (step == NetSeat::Step::TakenUp) {
        // The world is the one the game goes on from, as that tick begins: what the line of the
        // tick before shows. Lines this seat printed already are not printed again.
        tick = seat.TakenUpTick();
        // The notice and the removal of the other player must happen once, though the seat may go
        // on reporting that it plays alone. Seats count from 1 and the game's players from 0,
        // hence the subtraction.
        if (seat.PlayingAlone() && !aloneSeen) {
          aloneSeen = true;
          game_.Player_Leave(int16_t(seat.OtherSeat() - 1));
          std::fprintf(stderr, "kurpo-trace: player %d did not come back: playing on alone\n",
                       int(seat.OtherSeat()));
        }
        if (tick - 1 > emitted_ && !Emit(tick - 1, false)) status = kExitFailure;
        continue;
      }
      // Tick 0 is the new game itself: its exchange with the other seat takes place, but its input
      // is dropped and no step is made. From here on tick is one ahead, so the tick being played
      // is tick - 1.
      if (tick++ == 0) continue;
      played.push_back(input);
      const Stepped stepped = Step(tick - 1);
      if (stepped == Stepped::Failed) status = kExitFailure;
      if (stepped == Stepped::Menu) break;
      // A fault made on purpose: the first fish of this seat's world a pixel off its place.
      if (tick - 1 == options_.desyncAt) game_.Players[0].X += 1;
    }
    seat.Leave();
    if (options_.live) {
      const NetSeat::Pace& pace = seat.LivePace();
      std::fprintf(stderr,
                   "kurpo-trace: seat %d at the game's pace: ticks %lld, waited %lld, last waited "
                   "%lld, longest wait %lld ms, delay %d, highest delay %d, slipped %lld ms\n",
                   int(options_.seat), static_cast<long long>(pace.ticks),
                   static_cast<long long>(pace.waited), static_cast<long long>(pace.lastWaitedTick),
                   static_cast<long long>(pace.longestWaitMs), pace.delay, pace.highestDelay,
                   static_cast<long long>(pace.slippedMs));
    }
    return status;
  }

 private:
  // Listens to the replay from inside the game's timer call. Its methods return nothing, so a
  // failed write is left in failed_ for Replay to find once that call is over.
  class Verdicts final : public ReplayWatcher {
   public:
    explicit Verdicts(Run& run) : run_(run) {}
    // A game that ended by itself did so inside a tick that has no line yet: its last line shows
    // the world as the game left it, before the next game starts in it.
    void GameReplayed(int game, int games, size_t ticks, bool agrees) override {
      if (int64_t(ticks) > run_.emitted_ && !run_.Emit(int64_t(ticks), true)) run_.failed_ = true;
      std::fprintf(stderr, "kurpo-trace: game %d of %d, %zu ticks: the world %s the recording\n",
                   game + 1, games, ticks, agrees ? "agrees with" : "differs from");
    }
    void GameStarted(int /*game*/) override { ++run_.started_; }

   private:
    Run& run_;
  };

  enum class Stepped : uint8_t { Played, Menu, Failed };

  // One tick of the game and its line.
  Stepped Step(int64_t tick) {
    // Cleared before the tick, so that the line's "draw" holds this tick's calls and none from
    // before.
    ops_.clear();
    bool menu = false;
    try {
      game_.Game_Tick();
    } catch (const NoMoreEvents&) {
      // The captions have run their course and the title menu waits for a choice that no one
      // will make: the world stands as the game left it.
      menu = true;
    }
    // A seat that went back to a tick taken up again plays the ticks it printed once more,
    // unprinted.
    if (tick > emitted_ && !Emit(tick, menu)) return Stepped::Failed;
    return menu ? Stepped::Menu : Stepped::Played;
  }

  // Builds the whole line in memory, writes it, and only then saves the pictures asked for at this
  // tick. A false result means that one of the two failed and has been reported on stderr.
  bool Emit(int64_t tick, bool menu) {
    // Set to the tick as given, not to the highest so far, because a replay's next game starts
    // again from 0 and its ticks must count as unprinted.
    emitted_ = tick;
    line_.Clear();
    line_.Raw("{");
    line_.Field("tick", tick, true);
    PrintWorld(line_, game_);
    if (options_.draw) PrintDraw(line_, ops_);
    // Written raw with its own comma, so it has to follow at least one field of the object.
    if (menu) line_.Raw(", \"menu\": true");
    line_.Raw("}\n");
    // Each line goes out whole and at once, so a run that stops on a failed check still shows
    // every tick before it.
    return WriteOut(out_, line_.Text()) &&
           SaveFrames(options_, tick, platform_.WindowImage(WindowId::Game));
  }

  const Options& options_;
  std::FILE* out_;
  // Declared before game_, because members are constructed in this order and the game is built on
  // the platform.
  HeadlessPlatform platform_;
  GameWindow game_;
  std::vector<DrawOp> ops_;
  Line line_;
  // Starts below 0, so that tick 0 also counts as not yet printed.
  int64_t emitted_ = -1;
  // Counts the games a replay has started. Replay compares it before and after a timer call to
  // learn whether a new game began inside it.
  int started_ = 0;
  bool failed_ = false;
};

}  // namespace

// Like the two functions below, builds a Run of its own, so calls share no world, keyboard or
// generator. The output stream stays open for the caller to close.
int Trace(const Options& options, const KeyScript& keys, std::FILE* out,
          const std::function<void(Frm_mainO&)>& prepare) {
  Run run(options, out);
  return run.Trace(keys, prepare);
}

int Replay(const Options& options, const Recording& recording, std::FILE* out) {
  Run run(options, out);
  return run.Replay(recording);
}

int TraceNet(const Options& options, const KeyScript& keys, std::FILE* out) {
  Run run(options, out);
  return run.Net(keys);
}

}  // namespace kurpo::trace
