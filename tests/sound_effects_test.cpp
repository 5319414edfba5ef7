// The effects the game makes: heard, short, distinct, clean at their ends, and with room to be
// mixed with each other without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sound/effects.h"
#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

using sound::Effect;
using sound::Effects;
using sound::kEffectCount;

double Rms(const SoundClip& clip) {
  double sum = 0;
  for (int32_t i = 0; i < clip.count; ++i)
    sum += double(clip.samples[i]) * clip.samples[i];
  return clip.count > 0 ? std::sqrt(sum / clip.count) : 0;
}

int32_t Peak(const SoundClip& clip) {
  int32_t peak = 0;
  for (int32_t i = 0; i < clip.count; ++i)
    peak = std::max(peak, std::abs(int32_t(clip.samples[i])));
  return peak;
}

// How alike two effects sound sample by sample, from 0 (unrelated) to 1 (the same shape).
double Likeness(const SoundClip& a, const SoundClip& b) {
  double ab = 0;
  double aa = 0;
  double bb = 0;
  const int32_t n = std::max(a.count, b.count);
  for (int32_t i = 0; i < n; ++i) {
    const double x = i < a.count ? a.samples[i] : 0;
    const double y = i < b.count ? b.samples[i] : 0;
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return std::fabs(ab) / std::sqrt(aa * bb);
}

TEST(SoundEffectsTest, EveryEffectIsHeardShortAndLeavesRoomForTheOthers) {
  const auto clips = Effects();
  ASSERT_EQ(clips.size(), size_t(kEffectCount));
  for (int e = 0; e < kEffectCount; ++e) {
    SCOPED_TRACE(e);
    const SoundClip& clip = clips[size_t(e)];
    ASSERT_NE(clip.samples, nullptr);
    EXPECT_GT(clip.count, kSoundRate / 50) << "longer than 20 ms";
    EXPECT_LT(clip.count, kSoundRate / 2) << "shorter than half a second";
    EXPECT_GT(Rms(clip), 0.1 * sound::kPeak) << "not silent";
    // The platform's every voice at this peak together still fits the sample range.
    EXPECT_LE(Peak(clip) * kSoundVoices, 32767);
    // Starting or stopping at a high level would click.
    EXPECT_LT(std::abs(clip.samples[0]), sound::kPeak / 20);
    EXPECT_LT(std::abs(clip.samples[clip.count - 1]), sound::kPeak / 20);
  }
}

TEST(SoundEffectsTest, NoTwoEffectsAreAlike) {
  const auto clips = Effects();
  for (int a = 0; a < kEffectCount; ++a) {
    for (int b = a + 1; b < kEffectCount; ++b) {
      EXPECT_LT(Likeness(clips[size_t(a)], clips[size_t(b)]), 0.5)
          << "effects " << a << " and " << b;
    }
  }
}

TEST(SoundEffectsTest, RenderingIsTheSameEveryTime) {
  static std::array<int16_t, sound::kMaxSamples> again;
  for (int e = 0; e < kEffectCount; ++e) {
    const SoundClip& clip = Effects()[size_t(e)];
    again.fill(1);
    ASSERT_EQ(sound::RenderEffect(Effect(e), again), clip.count);
    EXPECT_TRUE(std::equal(clip.samples, clip.samples + clip.count, again.begin())) << e;
    EXPECT_TRUE(
        std::all_of(again.begin() + clip.count, again.end(), [](int16_t s) { return s == 0; }))
        << "silence after effect " << e;
  }
}

class SoundLoadTest : public GameTest {};

TEST_F(SoundLoadTest, TheGameWindowHandsItsEffectsToThePlatformBeforeAnyTick) {
  game.CreateWindow();
  ASSERT_EQ(platform.sounds.size(), size_t(kEffectCount));
  for (int e = 0; e < kEffectCount; ++e)
    EXPECT_EQ(platform.sounds[size_t(e)].samples, Effects()[size_t(e)].samples);
}

}  // namespace
}  // namespace kurpo::testing
