#include "frontend/sdl/sound.h"

namespace sdl_front {

namespace {
constexpr int16_t amplitude = 6000;
constexpr size_t max_queued = 64;  // tones waiting to be played; older ones are dropped
// A paused device still runs its thread (it plays silence): after this long
// without a tone it is closed, and opened again by the next.
constexpr Uint64 close_after_ms = 3000;
}  // namespace

speaker_sound::speaker_sound() = default;

bool speaker_sound::open_device() {
  if (device_) return true;
  if (failed_) return false;
  failed_ = true;  // until it opens
  if (!started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    started_ = true;
  }
  SDL_AudioSpec want{}, got{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: short latency
  want.callback = callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    // No device: nothing of the subsystem stays running.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
    return false;
  }
  failed_ = false;
  playing_ = false;
  rate_ = got.freq;
  return true;
}

speaker_sound::~speaker_sound() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void speaker_sound::rest() {
  if (!device_) return;
  if (!playing_) {
    if (SDL_GetTicks64() >= paused_at_ + close_after_ms) {
      // The audio subsystem's own threads (device hot-plug) stop with it.
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      started_ = false;
    }
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!tones_.empty()) return;
  }
  SDL_PauseAudioDevice(device_, 1);
  playing_ = false;
  paused_at_ = SDL_GetTicks64();
}

void speaker_sound::close_open_tone() {
  if (!open_) return;
  open_ = false;
  Uint64 elapsed = SDL_GetPerformanceCounter() - open_since_;
  int64_t n = int64_t(double(elapsed) * rate_ / double(SDL_GetPerformanceFrequency()));
  tones_.back().samples = n > 0 ? n : 1;
}

void speaker_sound::set(bool on, double hz) {
  if (!device_ && (!on || !open_device())) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    close_open_tone();
    if (!on || hz <= 0) return;
    if (tones_.size() >= max_queued) tones_.pop_front();
    tones_.push_back(tone{hz, -1});
    open_ = true;
    open_since_ = SDL_GetPerformanceCounter();
  }
  if (!playing_) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

void speaker_sound::callback(void* self, Uint8* stream, int len) {
  static_cast<speaker_sound*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                          len / int(sizeof(int16_t)));
}

void speaker_sound::fill(int16_t* out, int n) {
  std::lock_guard<std::mutex> hold(lock_);
  for (int i = 0; i < n; i++) {
    while (!tones_.empty() && tones_.front().samples >= 0 &&
           tones_.front().played >= tones_.front().samples)
      tones_.pop_front();
    if (tones_.empty()) {
      out[i] = 0;
      phase_ = 0;
      continue;
    }
    tone& t = tones_.front();
    out[i] = phase_ < 0.5 ? amplitude : int16_t(-amplitude);
    phase_ += t.hz / rate_;
    phase_ -= int(phase_);
    t.played++;
  }
}

}  // namespace sdl_front
