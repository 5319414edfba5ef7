// SDL2_mixer plays the effects as they are: mono 16-bit at the game's rate, one channel each, at
// most kSoundVoices at once. The effects themselves leave room for that many, so the mix never
// clips.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace kurpo {

namespace {

// About 23 ms of sound per buffer: an effect starts within a frame of its tick.
constexpr int kBufferSamples = 512;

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

}  // namespace

bool SdlAudio::Open() {
  if (open_) return true;
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "kurpo: no sound, the game plays silently: %s\n", SDL_GetError());
    return false;
  }
  // SDL converts to whatever the device wants, so the effects reach it exactly as made.
  if (Mix_OpenAudioDevice(kSoundRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) != 0) {
    std::fprintf(stderr, "kurpo: no sound, the game plays silently: %s\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kSoundVoices);
  open_ = true;
  return true;
}

void SdlAudio::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk*& chunk : chunks_) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

void SdlAudio::Load(std::span<const SoundClip> clips) {
  if (!open_) return;
  for (size_t n = 0; n < chunks_.size(); ++n) {
    if (chunks_[n] != nullptr) Mix_FreeChunk(chunks_[n]);
    chunks_[n] = nullptr;
    if (n >= clips.size() || clips[n].samples == nullptr || clips[n].count <= 0) continue;
    // The mixer only reads a chunk it did not allocate, and never frees its samples.
    chunks_[n] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(clips[n].samples)),
                                   Uint32(clips[n].count) * Uint32(sizeof(int16_t)));
  }
}

void SdlAudio::Play(SoundSet effects) {
  if (!open_ || muted_) return;
  for (size_t n = 0; n < chunks_.size(); ++n) {
    if ((effects & (SoundSet(1) << n)) == 0 || chunks_[n] == nullptr) continue;
    // With every channel busy the effect that started first gives way.
    if (Mix_PlayChannel(-1, chunks_[n], 0) < 0) {
      const int oldest = Mix_GroupOldest(-1);
      if (oldest >= 0) Mix_PlayChannel(oldest, chunks_[n], 0);
    }
  }
}

void SdlAudio::Silence() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::ToggleMute() {
  muted_ = !muted_;
  if (muted_) Silence();
}

}  // namespace kurpo
