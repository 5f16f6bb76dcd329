// The reset that puts the whole editor back to its start-of-run state.
#include "base/keyboard.h"
#include "base/rest.h"
#include "base/state.h"
#include "colour/colour.h"
#include "files/files.h"
#include "graphics/graphics.h"
#include "sheet/sheet.h"
#include "shell/program.h"

void editor_reset() {
  state_reset();
  keyboard_reset();
  rest_reset();
  graphics_reset();
  colour_reset();
  sheet_reset();
  files_reset();
}
