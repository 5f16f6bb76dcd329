// qzx: the editor in a window, its PC paced to the wall clock.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/sdl/host.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/window.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace {

// SDL falls back to drivers that show nothing when there is no display; the
// editor would then run unseen. They count only when asked for by name.
bool shows_nothing(const char* driver) {
  if (std::getenv("SDL_VIDEODRIVER")) return false;
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "qzx: cannot open a window (no display?): %s\n", SDL_GetError());
    return 1;
  }
  if (shows_nothing(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "qzx: no display to open a window on (is DISPLAY set?)\n");
    SDL_Quit();
    return 1;
  }
  int status = 1;
  {
    sdl_front::window win;
    if (!win.ok()) {
      std::fprintf(stderr, "qzx: cannot open a window: %s\n", win.error().c_str());
      SDL_Quit();
      return 1;
    }
    SDL_StopTextInput();  // keys only, no input method
    sdl_front::speaker_sound sound;

    pc::machine_config cfg;
    cfg.mode = pc::pacing::real_time;
    cfg.typematic = false;  // the host's own key repeat arrives as repeated make codes
    pc::machine_reset(cfg);
    sdl_front::window_host host(win, sound);
    pc::set_host(&host);
    try {
      status = qzx_main();
    } catch (const pc::program_exit& e) {
      status = e.status;
    }
    pc::set_host(nullptr);
    sound.set(false, 0);
  }
  SDL_Quit();
  return status;
}
