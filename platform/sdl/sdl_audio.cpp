// SDL2_mixer plays the effects as they are: mono 16-bit at the game's rate, one channel each, at
// most kSoundVoices at once. The effects themselves leave room for that many, so the mix never
// clips.
//
// SDL's audio thread wakes for every buffer it fills, silent or not, and a paused device goes on
// filling silence: while nothing sounds, the program's thread holds the device's lock instead, so
// the audio thread waits without a wake until the next effect.
#include "platform/sdl/sdl_audio.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/sdl_error.h"

namespace kurpo {

namespace {

// About 46 ms of sound per buffer: an effect starts within half a tick of its tick, and the
// device wakes its thread two or three times a tick while it plays.
constexpr int kBufferSamples = 1024;

void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

// Without a sound card, alsa-lib prints a handful of lines of its own while SDL looks for one; the
// game says it in one line. SDL loads the same library, so its handler is the one set here.
void QuietAlsa() {
  static void* const alsa = SDL_LoadObject("libasound.so.2");
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  const auto setHandler =
      reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(&IgnoreAlsaError);
}

// The mixer keeps the id of the device it opened to itself; it is the one output device open.
SDL_AudioDeviceID MixerDevice() {
  constexpr SDL_AudioDeviceID kFewDevices = 16;
  for (SDL_AudioDeviceID id = 1; id <= kFewDevices; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

uint64_t Counter() {
  return SDL_GetPerformanceCounter();
}

}  // namespace

void SdlAudio::OpenInBackground() {
  if (opener_ != nullptr || ready_) return;
  openerDone_.store(false);
  opener_ = SDL_CreateThread(
      [](void* self) {
        auto& audio = *static_cast<SdlAudio*>(self);
        const bool opened = audio.Open();
        audio.openerDone_.store(true);
        return opened ? 1 : 0;
      },
      "kurpo-audio-open", this);
  if (opener_ == nullptr) {
    std::fprintf(stderr, "kurpo: no sound, the game plays silently: %s\n", SdlError().c_str());
    openerDone_.store(true);
  }
}

// Runs on the opener's thread: nothing else in the program starts or ends a part of SDL meanwhile.
bool SdlAudio::Open() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "kurpo: no sound, the game plays silently: %s\n", SdlError().c_str());
    return false;
  }
  // SDL converts to whatever the device wants, so the effects reach it exactly as made.
  if (Mix_OpenAudioDevice(kSoundRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) != 0) {
    std::fprintf(stderr, "kurpo: no sound, the game plays silently: %s\n", SdlError().c_str());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kSoundVoices);
  return true;
}

void SdlAudio::Finish(bool wait) {
  if (opener_ == nullptr || (!wait && !openerDone_.load())) return;
  int opened = 0;
  SDL_WaitThread(opener_, &opened);
  opener_ = nullptr;
  if (opened == 0) return;
  device_ = MixerDevice();
  ready_ = true;
  LoadChunks();
}

void SdlAudio::Close() {
  Finish(true);
  if (!ready_) return;
  Wake();
  Mix_HaltChannel(-1);
  for (Mix_Chunk*& chunk : chunks_) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ready_ = false;
}

void SdlAudio::Load(std::span<const SoundClip> clips) {
  clips_ = clips;
  if (ready_) LoadChunks();
}

void SdlAudio::LoadChunks() {
  for (size_t n = 0; n < chunks_.size(); ++n) {
    if (chunks_[n] != nullptr) Mix_FreeChunk(chunks_[n]);
    chunks_[n] = nullptr;
    if (n >= clips_.size() || clips_[n].samples == nullptr || clips_[n].count <= 0) continue;
    // The mixer only reads a chunk it did not allocate, and never frees its samples.
    chunks_[n] =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(clips_[n].samples)),
                          Uint32(clips_[n].count) * Uint32(sizeof(int16_t)));
  }
}

void SdlAudio::Play(SoundSet effects) {
  if (muted_ || effects == 0) return;
  Finish(true);
  if (!ready_) return;
  Wake();
  const uint64_t now = Counter();
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  for (size_t n = 0; n < chunks_.size(); ++n) {
    if ((effects & (SoundSet(1) << n)) == 0 || chunks_[n] == nullptr) continue;
    // With every channel busy the effect that started first gives way.
    if (Mix_PlayChannel(-1, chunks_[n], 0) < 0) {
      const int oldest = Mix_GroupOldest(-1);
      if (oldest >= 0) Mix_PlayChannel(oldest, chunks_[n], 0);
    }
    const uint64_t samples = uint64_t(clips_[n].count);
    busyUntil_ = std::max(busyUntil_, now + samples * frequency / uint64_t(kSoundRate));
  }
}

void SdlAudio::Silence() {
  Finish(false);
  if (ready_) Mix_HaltChannel(-1);
}

void SdlAudio::ToggleMute() {
  muted_ = !muted_;
  if (muted_) Silence();
}

int64_t SdlAudio::Settle() {
  Finish(false);
  if (!ready_ || asleep_) return -1;
  if (Mix_Playing(-1) == 0) {
    // What the mixer last gave the device is the device's own now: it plays out meanwhile.
    if (device_ != 0) SDL_LockAudioDevice(device_);
    asleep_ = device_ != 0;
    return -1;
  }
  // Still sounding: looked at again once the effects should be over, and at least a buffer on.
  const uint64_t now = Counter();
  const int64_t left = busyUntil_ > now
                           ? int64_t((busyUntil_ - now) * 1'000'000 / SDL_GetPerformanceFrequency())
                           : 0;
  constexpr int64_t kBufferMicroseconds = int64_t(kBufferSamples) * 1'000'000 / kSoundRate;
  return std::max(left, kBufferMicroseconds);
}

void SdlAudio::Wake() {
  if (!asleep_) return;
  SDL_UnlockAudioDevice(device_);
  asleep_ = false;
}

}  // namespace kurpo
