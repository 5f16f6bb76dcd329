// qzx: the editor in a window, its PC paced to the wall clock.
#include <SDL.h>

#include <cstdio>

#include "frontend/sdl/host.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/window.h"
#include "platform/machine.h"
#include "shell/program.h"

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "qzx: cannot open a window (no display?): %s\n", SDL_GetError());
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
