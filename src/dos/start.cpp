/*
 * Keeps the drive and directory found at program start in file-level variables and puts them back
 * at the end, after clearing the IRQ handlers.
 */
#include "dos/start.h"

#include <cstring>

#include "dos/loader.h"
#include "platform/dos.h"

namespace {
int start_drive;
char start_dir[130];
bool start_dir_known;
}  // namespace

void note_start() {
  start_drive = dos::get_drive();
  // DOS reports the directory without its leading backslash, so it is supplied here to make the
  // path absolute.
  start_dir[0] = '\\';
  start_dir_known = dos::get_cwd(0, start_dir + 1) == dos::ok;
}

void restore_start() {
  for (auto& h : irq_handlers) h = nullptr;
  dos::set_drive(start_drive);
  if (start_dir_known) dos::chdir(start_dir);
}
