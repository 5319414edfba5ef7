// The SDL platform's sound, without a screen: SDL's dummy video driver and its disk audio driver,
// which writes what the mixer plays into a file at the pace of a real device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "sound/effects.h"

namespace kurpo::testing {
namespace {

using sound::Bit;
using sound::Effect;

class SdlSoundTest : public ::testing::Test {
 protected:
  std::string file = ::testing::TempDir() + "kurpo_sound_" + std::to_string(getpid()) + ".raw";

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(file.c_str());
  }

  // Runs the SDL platform with the game's effects for as long as play takes, then everything that
  // reached the device.
  template <typename Play>
  std::vector<int16_t> Heard(Play play) {
    {
      std::unique_ptr<Platform> platform = CreateSdlPlatform();
      if (!platform) return {};
      platform->LoadSounds(sound::Effects());
      play(*platform);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
      samples.push_back(sample);
    return samples;
  }
};

TEST_F(SdlSoundTest, AnEffectReachesTheDeviceAsMadeAndSilenceCutsItShort) {
  const SoundClip sinking = sound::Effects()[size_t(Effect::Sinking)];
  const std::vector<int16_t> heard = Heard([](Platform& platform) {
    platform.Sleep(50);
    platform.PlaySounds(Bit(Effect::Sinking));
    platform.Sleep(150);
    platform.SilenceSounds();
    platform.Sleep(500);
  });
  ASSERT_FALSE(heard.empty()) << "the disk audio driver wrote nothing";
  const auto first = std::find_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, heard.end()) << "nothing was heard";
  const auto last =
      std::find_if(heard.rbegin(), heard.rend(), [](int16_t s) { return s != 0; }).base();
  const long length = last - first;
  // Silenced a third of the way through, with room for the device's buffers and a slow machine.
  EXPECT_LT(length, sinking.count * 2 / 3) << "the silence did not cut the effect short";
  EXPECT_GT(length, kSoundRate / 20);
  // The device got the very samples the game made, unchanged, from the effect's first on.
  const auto made = std::find_if(sinking.samples, sinking.samples + sinking.count,
                                 [](int16_t s) { return s != 0; });
  EXPECT_TRUE(std::equal(first, last, made));
}

TEST_F(SdlSoundTest, EveryEffectAtOnceNeverClips) {
  const std::vector<int16_t> heard = Heard([](Platform& platform) {
    platform.PlaySounds((SoundSet(1) << sound::kEffectCount) - 1);
    platform.Sleep(600);
  });
  ASSERT_FALSE(heard.empty()) << "the disk audio driver wrote nothing";
  int32_t loudest = 0;
  for (int16_t s : heard)
    loudest = std::max(loudest, std::abs(int32_t(s)));
  EXPECT_GT(loudest, sound::kPeak / 2);
  EXPECT_LT(loudest, 32767);
}

long FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

// While no effect sounds the device takes no samples at all, and the next effect is heard whole.
TEST_F(SdlSoundTest, ASilentDeviceSleepsAndTheNextEffectWakesIt) {
  SdlAudio audio;
  audio.OpenInBackground();
  audio.Load(sound::Effects());
  // As the event loop does before each wait, until the device is open and asleep.
  int looks = 0;
  for (; looks < 150 && (audio.Settle(), !audio.Asleep()); ++looks)
    SDL_Delay(20);
  ASSERT_TRUE(audio.Asleep()) << "the device never went to sleep";
  // Awake, the device would take more in this time than the file's buffer holds.
  const long asleep = FileSize(file);
  SDL_Delay(300);
  EXPECT_EQ(FileSize(file), asleep) << "an asleep device took samples";

  const SoundClip choice = sound::Effects()[size_t(Effect::MenuChoice)];
  audio.Play(Bit(Effect::MenuChoice));
  EXPECT_FALSE(audio.Asleep());
  SDL_Delay(Uint32(choice.count * 1000 / kSoundRate + 300));
  audio.Close();

  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> heard;
  int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
    heard.push_back(sample);
  const auto first = std::find_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, heard.end()) << "the effect after the sleep was not heard";
  const auto made =
      std::find_if(choice.samples, choice.samples + choice.count, [](int16_t s) { return s != 0; });
  const long length = choice.samples + choice.count - made;
  ASSERT_GE(heard.end() - first, length) << "the effect was cut short";
  EXPECT_TRUE(std::equal(made, made + length, first)) << "the woken device changed the effect";
}

}  // namespace
}  // namespace kurpo::testing
