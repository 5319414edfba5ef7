// kurpo-sounds DIR: writes every effect the game makes as DIR/NN-name.wav (mono, 16-bit), exactly
// the samples the game plays. A file that cannot be written in full, up to its close, is a
// failure: a WAV cut short on a full disk must not pass as made.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// False, with errno telling why, unless every byte was written and the file closed cleanly: a
// short file's bytes wait in the buffer until the close, so only the close sees a full disk.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !written) {
    if (!written) errno = error;
    return false;
  }
  return true;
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
