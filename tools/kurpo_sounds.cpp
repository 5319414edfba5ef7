// kurpo-sounds DIR: writes every effect the game makes as DIR/NN-name.wav (mono, 16-bit), exactly
// the samples the game plays. A file that cannot be written in full is a failure, and leaves no
// part of itself behind: a WAV cut short on a full disk must not pass as made.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/quoted.h"
#include "sound/effects.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kNames[] = {
    "blow",        "trap",      "kick",    "spread-cap", "reach-cap",    "hold-cap",
    "life-cap",    "hurt",      "sinking", "new-fish",   "boss-arrives", "boss-trapped",
    "boss-kicked", "game-over", "credits", "menu-move",  "menu-choice"};
static_assert(std::size(kNames) == kurpo::sound::kEffectCount);

constexpr std::string_view kUsage = R"(Usage: kurpo-sounds DIR
       kurpo-sounds --help

Writes every sound effect of the game into the folder DIR, made if it is missing, as one WAV file
per effect named NN-name.wav (00-blow.wav, 01-trap.wav, ...): mono, 16-bit, at the game's own
rate, exactly the samples the game plays. Files of those names already in DIR are replaced.

Exit status: 0 when every file is written; 1 when the folder or a file cannot be made or written
in full; 2 when the command line is refused. Every failure says why in one line on stderr.
)";

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(uint8_t((value >> (8 * i)) & 0xFF));
}

void PutText(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> Wav(const kurpo::SoundClip& clip) {
  const uint32_t data = uint32_t(clip.count) * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + data);
  PutText(out, "RIFF");
  Put(out, 36 + data, 4);
  PutText(out, "WAVEfmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // plain PCM
  Put(out, 1, 2);  // mono
  Put(out, kurpo::kSoundRate, 4);
  Put(out, kurpo::kSoundRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  PutText(out, "data");
  Put(out, data, 4);
  for (int32_t i = 0; i < clip.count; ++i)
    Put(out, uint16_t(clip.samples[i]), 2);
  return out;
}

// What a file of ours may be read and written by: what the user's umask lets through, as for any
// file the user makes, although its bytes first go to a temporary file made for the owner alone.
mode_t FileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Every byte to fd, as many writes as that takes; false, with errno telling why, if one fails.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file whole or not at all: its bytes go to a temporary file beside it, which takes its name
// only once they are all on the disk, so that a full disk or a crash leaves no WAV cut short (and a
// file of that name from before as it was). False, with errno telling why, and the temporary file
// gone, if any step fails.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string temporary = (path.parent_path() / ".").string();
  temporary.append(path.filename().string()).append(".XXXXXX");
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool done = fchmod(fd, FileMode()) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && std::rename(temporary.c_str(), path.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (done) return true;
  unlink(temporary.c_str());
  errno = error;
  return false;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "kurpo-sounds: %s (see kurpo-sounds --help)\n", why.c_str());
  return kExitUsage;
}

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "kurpo-sounds: cannot %s: %s\n", what.c_str(), why.c_str());
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      const bool written = std::fwrite(kUsage.data(), 1, kUsage.size(), stdout) == kUsage.size();
      if (written && std::fclose(stdout) == 0) return 0;
      return Fail("write the usage", std::strerror(errno));
    }
  }
  if (argc != 2) return Refuse("wants one folder, not " + std::to_string(argc - 1) + " arguments");
  const std::string_view arg = argv[1];
  if (arg.empty()) return Refuse("the folder's name is empty");
  // A folder whose name starts with '-' can still be given as ./-name.
  if (arg.front() == '-') return Refuse("unknown option " + kurpo::Quoted(arg));

  const std::filesystem::path dir(arg);
  const std::string shownDir = kurpo::Quoted(arg, kurpo::kQuotedPathBytes);
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return Fail("make the folder " + shownDir, error.message());

  const auto clips = kurpo::sound::Effects();
  for (size_t n = 0; n < clips.size(); ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-%s.wav", n, kNames[n]);
    const std::filesystem::path path = dir / name;
    if (!WriteFile(path, Wav(clips[n])))
      return Fail("write " + kurpo::Quoted(path.string(), kurpo::kQuotedPathBytes),
                  std::strerror(errno));
  }
  return 0;
}
