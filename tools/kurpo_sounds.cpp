// kurpo-sounds DIR: writes every effect the game makes as DIR/NN-name.wav (mono, 16-bit), exactly
// the samples the game plays.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sound/effects.h"

namespace {

constexpr const char* kNames[] = {
    "blow",        "trap",      "kick",    "spread-cap", "reach-cap",    "hold-cap",
    "life-cap",    "hurt",      "sinking", "new-fish",   "boss-arrives", "boss-trapped",
    "boss-kicked", "game-over", "credits", "menu-move",  "menu-choice"};
static_assert(std::size(kNames) == kurpo::sound::kEffectCount);

void Put(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.put(char((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const kurpo::SoundClip& clip) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t data = uint32_t(clip.count) * 2;
  out.write("RIFF", 4);
  Put(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);  // plain PCM
  Put(out, 1, 2);  // mono
  Put(out, kurpo::kSoundRate, 4);
  Put(out, kurpo::kSoundRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, data, 4);
  for (int32_t i = 0; i < clip.count; ++i)
    Put(out, uint16_t(clip.samples[i]), 2);
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kurpo-sounds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const auto clips = kurpo::sound::Effects();
  for (size_t n = 0; n < clips.size(); ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-%s.wav", n, kNames[n]);
    if (!WriteWav(dir / name, clips[n])) {
      std::fprintf(stderr, "kurpo-sounds: cannot write %s\n", (dir / name).c_str());
      return 1;
    }
  }
  return 0;
}
