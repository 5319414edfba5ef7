// The parts of kurpo-trace: its command line, its keyboard script, the JSON line writer and the run
// itself, apart from main so that tests can drive a run in the same process.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/quoted.h"
#include "platform/headless/headless_platform.h"
#include "shell/recording.h"
#include "sim/world.h"

namespace kurpo::trace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// A bad command line or keys file: the run does not start, nothing goes to stdout.
struct UsageError {
  std::string message;
};

struct Frame {
  int64_t tick;
  std::string path;
};

struct Options {
  bool help = false;  // set: print the usage and run nothing
  int16_t players = 0;
  uint64_t seed = 1;
  int64_t ticks = 100;
  int32_t startGroup = 0;
  std::string keysPath;
  std::string replayPath;  // set: the players, seed and input records come from this recording
  std::string netUrl;      // set: one seat of a game on two machines, through the relay at this URL
  int16_t seat = 0;        // with netUrl: 1, the host, or 2
  int64_t desyncAt = -1;   // with netUrl, for tests: this seat's world is made to differ after it
  bool live = false;       // with netUrl: at the game's pace, the delay following the round trip
  int64_t comeBackMs = 30'000;  // with netUrl: how long the other seat may take to come back
  bool draw = false;
  std::vector<Frame> frames;
  std::string sheetsDir;  // set: write the sheets and run nothing
};

// Throws UsageError. --help anywhere on the line asks for the usage and nothing else.
Options ParseOptions(int argc, const char* const* argv);

// What --help prints: the command line, the keys file with the key codes, the output lines.
std::string_view UsageText();

// Ends every refusal, so that one line on stderr is enough to find the way on.
constexpr std::string_view kSeeHelp = " (see kurpo-trace --help)";

// What a keys file may hold: far beyond any real one (a long recorded game is tens of kilobytes,
// a line with every key code under a kilobyte), and small enough to refuse /dev/zero at once.
constexpr uint64_t kMaxKeysBytes = uint64_t(16) << 20;
constexpr size_t kMaxLineBytes = 4096;

// The keyboard of a run: for each tick that has a line, the virtual-key codes held during it.
using KeyScript = std::map<int64_t, std::vector<int>>;

// Throws UsageError, naming the file and the line; refuses a file or a line longer than the
// limits above.
KeyScript ReadKeys(const std::string& path);

// A JSON line under construction: separators as the interface shows them, integers in decimal.
// One buffer serves every line of a run: it grows while the longest line so far is first made,
// and each piece is written straight into it, its length known where it is written.
class Line {
 public:
  void Clear() { size_ = 0; }
  std::string_view Text() const { return {buffer_.data(), size_}; }

  void Raw(std::string_view s) {
    std::memcpy(Room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  void Int(int64_t value) {
    constexpr size_t kLongest = 20;  // "-9223372036854775808"
    char* at = Room(kLongest);
    // Most of a world's fields are a single digit.
    if (uint64_t(value) < 10) {
      *at = char('0' + value);
      ++size_;
      return;
    }
    size_ = size_t(std::to_chars(at, at + kLongest, value).ptr - buffer_.data());
  }
  // A whole number prints as an integer, anything else as the shortest decimal that reads back
  // as the same double.
  void Number(double value) {
    if (value == double(int64_t(value)) && value > -1e15 && value < 1e15) {
      Int(int64_t(value));
      return;
    }
    constexpr size_t kLongest = 32;
    char* at = Room(kLongest);
    size_ = size_t(std::to_chars(at, at + kLongest, value).ptr - buffer_.data());
  }
  void String(std::string_view s) {
    size_ = size_t(Quote(Room(QuotedBytes(s)), s) - buffer_.data());
  }
  // "name": value pairs; first says whether a comma goes before.
  void Key(std::string_view name, bool first = false) {
    char* at = Room(QuotedBytes(name) + 4);
    if (!first) at = Put(at, ", ");
    at = Put(Quote(at, name), ": ");
    size_ = size_t(at - buffer_.data());
  }
  void Field(std::string_view name, int64_t value, bool first = false) {
    Key(name, first);
    Int(value);
  }
  template <typename T, int16_t N, TableName Name>
  void Array(const Table<T, N, Name>& table) {
    Raw("[");
    for (int16_t i = 0; i < N; ++i) {
      if (i > 0) Raw(", ");
      Int(table.slot[i]);
    }
    Raw("]");
  }
  template <typename T, int16_t N, TableName Name>
  void ArrayField(std::string_view name, const Table<T, N, Name>& table) {
    Key(name);
    Array(table);
  }
  // A table of records, each printed by the given function.
  template <typename T, int16_t N, TableName Name, typename Print>
  void Records(std::string_view name, const Table<T, N, Name>& table, Print print) {
    Key(name);
    Raw("[");
    for (int16_t i = 0; i < N; ++i) {
      if (i > 0) Raw(", ");
      Raw("{");
      print(table.slot[i]);
      Raw("}");
    }
    Raw("]");
  }

 private:
  // Where `bytes` more bytes go, at the end of the line.
  char* Room(size_t bytes) {
    if (buffer_.size() - size_ < bytes) buffer_.resize(std::max(2 * buffer_.size(), size_ + bytes));
    return buffer_.data() + size_;
  }
  // The characters a JSON string holds as they are.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
      plain[size_t(c)] = c != '"' && c != '\\';
    for (int c = 0x80; c < 0x100; ++c)
      plain[size_t(c)] = true;
    return plain;
  }();
  static char* Put(char* at, std::string_view s) {
    std::memcpy(at, s.data(), s.size());
    return at + s.size();
  }
  // Each character takes six bytes at most, as \u00XX.
  static size_t QuotedBytes(std::string_view s) { return s.size() * 6 + 2; }
  static char* Quote(char* at, std::string_view s) {
    *at++ = '"';
    for (const char c : s) {
      if (kPlain[static_cast<unsigned char>(c)]) {
        *at++ = c;
      } else {
        at = Escape(at, c);
      }
    }
    *at++ = '"';
    return at;
  }
  static char* Escape(char* at, char c) {
    const auto u = static_cast<unsigned char>(c);
    *at++ = '\\';
    switch (c) {
      case '"':
      case '\\':
        *at++ = c;
        break;
      case '\n':
        *at++ = 'n';
        break;
      case '\t':
        *at++ = 't';
        break;
      case '\r':
        *at++ = 'r';
        break;
      default: {
        constexpr std::string_view kHex = "0123456789abcdef";
        at = Put(at, "u00");
        *at++ = kHex[u >> 4];
        *at++ = kHex[u & 0xF];
      }
    }
    return at;
  }

  // A busy world's line with its drawing fits at first.
  static constexpr size_t kFirstBytes = size_t(1) << 16;
  std::vector<char> buffer_ = std::vector<char>(kFirstBytes);
  size_t size_ = 0;
};

void PrintWorld(Line& out, const Frm_mainO& game);
void PrintDraw(Line& out, const std::vector<DrawOp>& ops);

// Writes enemy.bmp, kurpo.bmp and title.bmp into dir; the exit status.
int WriteSheets(const std::string& dir);

// Writes text to out at once; if it cannot be written (a full disk, a closed stream, a reader that
// has gone away), says so in one line on stderr and returns false.
bool WriteOut(std::FILE* out, std::string_view text);

// Closes out, which was written with WriteOut; false, said on stderr, if even that fails.
bool CloseOut(std::FILE* out);

// Runs the game as the options say and writes one line per tick to out; the exit status. prepare,
// when given, gets the world right after the new game (and --start-group) and before tick 0 is
// printed, so that a test can set up a world that play would take long to reach. A --frame for a
// tick after the game went back to the title menu is a failure.
int Trace(const Options& options, const KeyScript& keys, std::FILE* out,
          const std::function<void(Frm_mainO&)>& prepare = {});

// Plays every game of the recording in turn as the options say (--draw), each from its tick 0,
// and says on stderr of each whether its world agrees with the recording where it ended; the exit
// status, 0 only when every game agrees.
int Replay(const Options& options, const Recording& recording, std::FILE* out);

// Plays the options' seat of a game on two machines through the relay at options.netUrl, its keys
// in player 1's codes at the ticks they play, and prints both players' game as Trace does: status 0
// when its ticks are done, the game ends or the other seat leaves; 1, said on stderr, when it
// cannot join or the game stops otherwise.
int TraceNet(const Options& options, const KeyScript& keys, std::FILE* out);

}  // namespace kurpo::trace
