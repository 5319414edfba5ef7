// Reading and writing recorded games. The reader takes nothing on trust: every line is checked
// against the format, every number against its range, and a game without its end is cut short.
#include "shell/recording.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstring>
#include <memory>

#include "sim/rules_version.h"

namespace kurpo {

namespace {

// Keeps played games as lines of text and reads them back. A heading comes first; then each game
// is a start line with its players and seed, one hexadecimal line per tick, and an end line with
// the tick count and a hash. ReadRecording loads the file and hands it to ParseRecording, which
// gives back the whole recording or nothing, with the reason in `why`. RecordingWriter writes its
// heading on construction and then expects BeginGame, Tick for each tick and EndGame, game by
// game. Both sides share the magic word and format number, so a change to the written lines needs
// the same change in the parser.
constexpr std::string_view kMagic = "kurpo-recording";
constexpr int kFormat = 1;

// The next line of `text`, without its newline; a last line with no newline is cut short.
struct Lines {
  std::string_view text;
  int64_t number = 0;

  // Tells two endings apart: at the end of the text `cut` stays as it was, while a last line
  // without a newline sets it. That partial line stays in `text`, where the heading check looks at
  // it, and it is counted, so an error names its number.
  std::optional<std::string_view> Next(bool& cut) {
    if (text.empty()) return std::nullopt;
    ++number;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      cut = true;
      return std::nullopt;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
  }
};

// Splits on single spaces; a line is exactly its words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return words;
}

template <typename T>
std::optional<T> Number(std::string_view word, int base = 10) {
  T value{};
  // The largest 64-bit number, 18446744073709551615, has 20 digits. A 20-digit number above it
  // passes here and is refused by from_chars as out of range.
  if (word.empty() || word.size() > 20) return std::nullopt;
  // Checked first because from_chars alone would take a minus sign for signed types and capital
  // hex digits.
  for (const char c : word) {
    const bool digit = c >= '0' && c <= '9';
    const bool hex = base == 16 && c >= 'a' && c <= 'f';
    if (!digit && !hex) return std::nullopt;
  }
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Recording> ParseRecording(std::string_view text, std::string& why) {
  Lines lines{text};
  bool cut = false;
  const auto line = [&lines, &cut] { return lines.Next(cut); };
  const auto at = [&lines](std::string_view what) {
    return "line " + std::to_string(lines.number) + ": " + std::string(what);
  };

  const std::optional<std::string_view> heading = line();
  const std::vector<std::string_view> head =
      heading ? Words(*heading) : std::vector<std::string_view>{};
  if (head.size() != 4 || head[0] != kMagic || head[2] != "rules") {
    // A heading that stops where the file stops was cut; anything else is some other file.
    const bool headingCut =
        cut && !text.empty() && text.substr(0, kMagic.size()) == kMagic.substr(0, text.size());
    why = headingCut ? "cut short in its heading" : "not a recording of the game";
    return std::nullopt;
  }
  const std::optional<int32_t> format = Number<int32_t>(head[1]);
  const std::optional<int32_t> rules = Number<int32_t>(head[3]);
  if (!format || *format != kFormat) {
    why = "a recording in another format than this game writes (format " + std::string(head[1]) +
          ", this game's is " + std::to_string(kFormat) + ")";
    return std::nullopt;
  }
  if (!rules || *rules != kRulesVersion) {
    why = "recorded under other rules (rules " + std::string(head[3]) + ", this game plays rules " +
          std::to_string(kRulesVersion) + ")";
    return std::nullopt;
  }

  Recording recording;
  for (std::optional<std::string_view> next = line(); next; next = line()) {
    const std::vector<std::string_view> game = Words(*next);
    const std::optional<int16_t> players =
        game.size() == 5 ? Number<int16_t>(game[2]) : std::nullopt;
    const std::optional<uint64_t> seed =
        game.size() == 5 ? Number<uint64_t>(game[4]) : std::nullopt;
    if (game.size() != 5 || game[0] != "game" || game[1] != "players" || game[3] != "seed" ||
        !players || (*players != 1 && *players != 2) || !seed) {
      why = at("not the start of a game");
      return std::nullopt;
    }
    RecordedGame& played = recording.games.emplace_back();
    played.players = *players;
    played.seed = *seed;
    // Alone, player 1 holds the first five bits; a player 2 who is not there holds nothing.
    const uint16_t allowed = *players == 1 ? uint16_t((1U << kControls) - 1) : kInputBits;
    bool ended = false;
    for (std::optional<std::string_view> tick = line(); tick; tick = line()) {
      // No tick can be mistaken for this, since a tick line has at most three characters.
      if (tick->substr(0, 4) == "end ") {
        const std::vector<std::string_view> end = Words(*tick);
        const std::optional<uint64_t> count =
            end.size() == 3 ? Number<uint64_t>(end[1]) : std::nullopt;
        const std::optional<uint64_t> hash =
            end.size() == 3 ? Number<uint64_t>(end[2], 16) : std::nullopt;
        // The hash must have all 16 digits, leading zeros included, as EndGame writes it.
        if (!count || !hash || end[2].size() != 16) {
          why = at("not the end of a game");
          return std::nullopt;
        }
        // Catches tick lines lost or added in a file that otherwise reads well.
        if (*count != played.ticks.size()) {
          why = at("the game ends after " + std::string(end[1]) + " ticks but holds " +
                   std::to_string(played.ticks.size()));
          return std::nullopt;
        }
        played.endHash = *hash;
        ended = true;
        break;
      }
      const std::optional<uint16_t> held =
          tick->size() <= 3 ? Number<uint16_t>(*tick, 16) : std::nullopt;
      if (!held || (*held & ~allowed) != 0) {
        why = at("not a tick's input for " + std::to_string(*players) + " player" +
                 (*players == 1 ? "" : "s"));
        return std::nullopt;
      }
      played.ticks.push_back(InputRec{*held});
    }
    // The text ran out inside the game, at a line's end or in the middle of one; either way the
    // message says how many whole ticks were read.
    if (!ended) {
      why = "cut short: game " + std::to_string(recording.games.size()) + " has no end after " +
            std::to_string(played.ticks.size()) + " ticks";
      return std::nullopt;
    }
  }
  // Reached only when the partial line stands where a new game would start, as in "game pla" after
  // a finished game.
  if (cut) {
    why = at("cut short in the middle of a line");
    return std::nullopt;
  }
  if (recording.games.empty()) {
    why = "a recording of no game";
    return std::nullopt;
  }
  return recording;
}

std::optional<Recording> ReadRecording(const std::string& path, std::string& why) {
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    // Tested before appending, so the text never grows past the limit; a file of exactly that size
    // is still read.
    if (text.size() + n > kMaxRecordingBytes) {
      why = "larger than any recording (" + std::to_string(kMaxRecordingBytes >> 20) + " MiB)";
      return std::nullopt;
    }
    text.append(buffer, n);
  }
  // fread returns 0 at the end of the file and on an error alike; without this a failed read would
  // pass for a short file.
  if (std::ferror(file.get())) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  return ParseRecording(text, why);
}

// Takes the file over: the destructor closes it.
RecordingWriter::RecordingWriter(std::FILE* file) : file_(file) {
  char heading[64];
  const int length = std::snprintf(heading, sizeof heading, "%.*s %d rules %d\n",
                                   int(kMagic.size()), kMagic.data(), kFormat, int(kRulesVersion));
  Write(heading, length);
}

RecordingWriter::~RecordingWriter() {
  // fclose comes before the test of `failed_`, so the file is closed even after a failed write,
  // and a failure already reported is not reported twice.
  if (file_ != nullptr && std::fclose(file_) != 0 && !failed_) {
    std::fprintf(stderr, "kurpo: the recording could not be written in full: %s\n",
                 std::strerror(errno));
  }
}

// The game before must have been ended: otherwise this line lands among its ticks and the parser
// refuses the file.
void RecordingWriter::BeginGame(int16_t players, uint64_t seed) {
  char line[64];
  const int length =
      std::snprintf(line, sizeof line, "game players %d seed %" PRIu64 "\n", int(players), seed);
  Write(line, length);
  inGame_ = true;
  ticks_ = 0;
}

void RecordingWriter::Tick(InputRec input) {
  if (!inGame_) return;
  char line[8];
  const int length = std::snprintf(line, sizeof line, "%x\n", unsigned(input.Held));
  Write(line, length);
  ++ticks_;
}

// A second call writes nothing, so a game gets one end line.
void RecordingWriter::EndGame(uint64_t worldHash) {
  if (!inGame_) return;
  char line[64];
  const int length =
      std::snprintf(line, sizeof line, "end %" PRId64 " %016" PRIx64 "\n", ticks_, worldHash);
  Write(line, length);
  inGame_ = false;
}

// Each line reaches the file at once, so that the game is there up to its last tick whatever
// becomes of the program.
void RecordingWriter::Write(const char* text, int length) {
  // After the first failure nothing more is written, so the message appears once and no later line
  // follows a gap. A negative length is snprintf's own error.
  if (failed_ || length <= 0) return;
  if (std::fwrite(text, 1, size_t(length), file_) != size_t(length) || std::fflush(file_) != 0) {
    failed_ = true;
    std::fprintf(stderr, "kurpo: cannot write the recording any more: %s; the game goes on\n",
                 std::strerror(errno));
  }
}

}  // namespace kurpo
