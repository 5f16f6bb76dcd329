// QZXINI.EXE: shows or sets the directory of the interface files stored in
// QZX.EXE of the current directory. The file is recognised by its exact
// length; only the bytes of the font_dir field are written.
#include <cstring>

#include "dos/loader.h"
#include "dos/start.h"
#include "platform/dos.h"
#include "qzxini_constants.h"

namespace {

constexpr char editor_name[] = "QZX.EXE";

void say(const char* text) { dos::write_stdout(text, uint16_t(std::strlen(text))); }

int fail(const char* message) {
  say("\a");
  say(message);
  say("\n");
  return 1;
}

// The command tail from the PSP: blanks in front skipped, a-z upper-cased.
void command_tail(char* out, int size) {
  rm_regs r{};
  r.intno = 0x21;
  r.eax = 0x6200;
  // DOS returns the PSP's segment in BX; times 16 it is the linear address.
  rm_int(&r);
  const uint8_t* psp = reinterpret_cast<const uint8_t*>(uintptr_t(r.ebx & 0xFFFF) * 16);
  // The length byte is capped at 127, all the room the 256-byte PSP has after offset 81h.
  int length = psp[0x80] < 127 ? psp[0x80] : 127;
  const char* tail = reinterpret_cast<const char*>(psp + 0x81);
  int i = 0, n = 0;
  while (i < length && (tail[i] == ' ' || tail[i] == '\t')) i++;
  for (; i < length && tail[i] != '\r' && n < size - 1; i++)
    out[n++] = tail[i] >= 'a' && tail[i] <= 'z' ? char(tail[i] - 'a' + 'A') : tail[i];
  out[n] = 0;
}

int run() {
  char dir[130];
  command_tail(dir, sizeof dir);
  say("<<< QZX 3.1 INITIAL Program >>>\n\n");

  int handle;
  uint32_t length = 0;
  if (dos::open(editor_name, 0, &handle) != dos::ok) return fail("QZX.EXE Not found...");
  // The position after a seek to the end is the file's length. If the seek fails, length stays 0
  // and the file counts as not found.
  dos::seek(handle, 0, 2, &length);
  if (length == 0) {
    dos::close(handle);
    return fail("QZX.EXE Not found...");
  }
  if (length != uint32_t(editor_length)) {
    dos::close(handle);
    return fail("QZX.EXE Not File...");
  }
  char stored[field_size + 1] = {};
  uint16_t got = 0;
  dos::seek(handle, field_offset, 0, nullptr);
  dos::read(handle, stored, field_size, &got);
  dos::close(handle);
  // A failed read leaves got at 0, so the stored name shows as empty; the extra byte of the array
  // holds the zero when the field is full.
  stored[got < field_size ? got : field_size] = 0;

  if (!dir[0]) {
    say(" Usage : QZXINI directory\nSample : QZXINI C:\\QZX\\\n\nNow Directory > ");
    say(stored);
    say("\n");
    return 0;
  }

  size_t n = std::strlen(dir);
  // dir is not empty here, so dir[n - 1] exists. The tail has at most 127 characters, so with the
  // backslash and the zero it takes 129 of the 130 bytes.
  if (dir[n - 1] != '\\') dir[n++] = '\\';
  dir[n++] = 0;
  // n counts the closing zero by now: C:\QZX is 6 characters, 7 with the backslash, 8 here.
  if (long(n) > field_size)
    return fail("Directory Too Long... (127 characters at most, with the closing \\)");

  uint8_t attr = 0;
  if (dos::get_attributes(editor_name, &attr) == dos::ok && (attr & dos::attr_read_only))
    return fail("QZX.EXE Read Only... (not changed)");
  if (dos::open(editor_name, 2, &handle) != dos::ok)
    return fail("QZX.EXE Cannot Write... (not changed)");
  uint16_t written = 0;
  // DOS reports a full disk as a successful but short write, hence the check of written. The zero
  // is written too, which ends the name before any rest of a longer old one.
  const bool done = dos::seek(handle, field_offset, 0, nullptr) == dos::ok &&
                    dos::write(handle, dir, uint16_t(n), &written) == dos::ok && written == n;
  // The close comes first in the condition, so the handle is released even when the write failed.
  if (dos::close(handle) != dos::ok || !done) return fail("QZX.EXE Write Error...");
  say("Change Complete..\n");
  return 0;
}

}  // namespace

extern "C" int cmain() {
  note_start();
  const int status = run();
  restore_start();
  return status;
}
