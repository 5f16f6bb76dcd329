// QZX.EXE: the editor on the real PC.
#include "dos/start.h"
#include "shell/program.h"

extern "C" int cmain() {
  note_start();
  const int status = qzx_main();
  restore_start();
  return status;
}
