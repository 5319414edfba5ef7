// A recorded game: the players, the generator's seed and each tick's input record, and at its end
// a check of the world. The file is text, a line a tick, written as the game goes so that a game
// cut off by a crash or a kill is kept up to its last tick:
//
//   kurpo-recording 1 rules R
//   game players P seed S          (one such block for each game of the run)
//   HEX                            (one line a tick: the held controls, bit 5 x player + control)
//   end TICKS HASH                 (the ticks played and the world's hash where the game ended)
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/input.h"

namespace kurpo {

struct RecordedGame {
  int16_t players = 1;
  uint64_t seed = 0;
  std::vector<InputRec> ticks;
  uint64_t endHash = 0;
};

struct Recording {
  std::vector<RecordedGame> games;
};

// The most a recording may hold: about 400 hours of play, far beyond any real run.
constexpr size_t kMaxRecordingBytes = size_t(64) << 20;

// The recording in `text`, or nothing with `why` saying in a few words what is wrong with it: not
// a recording, another version of the rules, or cut short. Every game must be whole.
std::optional<Recording> ParseRecording(std::string_view text, std::string& why);

// Reads and parses the file; `why` names the file's trouble, as for ParseRecording.
std::optional<Recording> ReadRecording(const std::string& path, std::string& why);

// Writes a run's games to an open file as they are played, each tick's line at once. Writing
// allocates nothing once the file is open. After a failed write it writes no more, and `Failed`
// says so; the game goes on.
class RecordingWriter {
 public:
  // Takes the file over (a file of the player's choosing, opened by the program) and writes the
  // heading; closes it when done.
  explicit RecordingWriter(std::FILE* file);
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  void BeginGame(int16_t players, uint64_t seed);
  void Tick(InputRec input);
  // Ends the game that is open, if one is.
  void EndGame(uint64_t worldHash);
  bool InGame() const { return inGame_; }
  bool Failed() const { return failed_; }

 private:
  void Write(const char* text, int length);

  std::FILE* file_;
  bool inGame_ = false;
  bool failed_ = false;
  int64_t ticks_ = 0;
};

}  // namespace kurpo
