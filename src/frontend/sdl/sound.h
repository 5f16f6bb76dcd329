// The PC speaker as an SDL audio square wave. Each tone plays for as long as
// the speaker was on, even when that is shorter than one audio buffer; with
// no audio device the speaker is silent. The device is opened at the first
// tone and paused while nothing sounds, and closed after a few silent
// seconds, so a silent editor costs nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace sdl_front {

class speaker_sound {
 public:
  speaker_sound();
  ~speaker_sound();
  speaker_sound(const speaker_sound&) = delete;
  speaker_sound& operator=(const speaker_sound&) = delete;

  // The speaker changed; `on` with its frequency in Hz.
  void set(bool on, double hz);
  // Pauses the device once every tone has been played.
  void rest();

 private:
  struct tone {
    double hz;
    int64_t samples;  // -1 while the speaker is still on
    int64_t played = 0;
  };
  static void callback(void* self, Uint8* stream, int len);
  void fill(int16_t* out, int n);
  void close_open_tone();
  bool open_device();

  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;  // the audio subsystem is started
  bool failed_ = false;   // opening failed (it is not tried again)
  bool playing_ = false;  // the device is not paused
  Uint64 paused_at_ = 0;  // SDL ticks
  int rate_ = 0;
  std::mutex lock_;
  std::deque<tone> tones_;
  bool open_ = false;  // the last tone is still sounding
  Uint64 open_since_ = 0;
  double phase_ = 0;
};

}  // namespace sdl_front
