// The game's sound on a real machine: its effects mixed by SDL2_mixer on a few channels. Without an
// audio device the game says so once and plays on silently.
#pragma once

#include <array>
#include <span>

#include "platform/platform.h"

struct Mix_Chunk;

namespace kurpo {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio() { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the audio device; false, after one line on stderr, when there is none.
  bool Open();
  void Close();

  void Load(std::span<const SoundClip> clips);
  void Play(SoundSet effects);
  void Silence();
  // M in the game window: muting also stops what is playing.
  void ToggleMute();
  bool Muted() const { return muted_; }

 private:
  bool open_ = false;
  bool muted_ = false;
  std::array<Mix_Chunk*, 32> chunks_{};
};

}  // namespace kurpo
