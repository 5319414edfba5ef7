// The game's sound on a real machine: its effects mixed by SDL2_mixer on a few channels. The device
// opens on a thread of its own, so that the game's start never waits for it, and sleeps while no
// effect sounds. Without an audio device the game says so once and plays on silently.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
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

  // Starts opening the audio device on a thread of its own; the first effect asked for waits for
  // it. Where there is none, one line on stderr says so.
  void OpenInBackground();
  void Close();

  void Load(std::span<const SoundClip> clips);
  void Play(SoundSet effects);
  void Silence();
  // M in the game window: muting also stops what is playing.
  void ToggleMute();
  bool Muted() const { return muted_; }

  // Called before the program sleeps: a device with nothing to play is put to sleep. Returns the
  // microseconds after which the sound wants looking at again, or -1 when it does not.
  int64_t Settle();
  bool Asleep() const { return asleep_; }

 private:
  bool Open();
  // Takes over the device once the opener is done, waiting for it if asked to.
  void Finish(bool wait);
  void LoadChunks();
  void Wake();

  // An SDL thread rather than a std::thread: SDL frees what it keeps per thread (the text of its
  // last error among it) only for threads of its own.
  SDL_Thread* opener_ = nullptr;
  std::atomic<bool> openerDone_{false};
  bool ready_ = false;  // open and taken over by the program's thread
  SDL_AudioDeviceID device_ = 0;
  std::span<const SoundClip> clips_;
  bool asleep_ = false;     // this thread holds the device's lock, so its thread waits
  uint64_t busyUntil_ = 0;  // performance counter when the effects started last are over
  bool muted_ = false;
  std::array<Mix_Chunk*, 32> chunks_{};
};

}  // namespace kurpo
