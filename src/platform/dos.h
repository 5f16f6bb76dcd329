// The DOS services (INT 21h) the editor uses, one function each, named after
// what they do; the comment gives the DOS function number. Results are DOS
// error codes: 0 for success, otherwise the code DOS puts in AX with carry set
// (1 invalid function, 2 file not found, 3 path not found, 4 too many open
// files, 5 access denied, 6 invalid handle, 8 insufficient memory, 9 invalid
// block, 12 invalid access mode, 15 invalid drive, 18 no more files, 32
// sharing violation).
//
// The host's file system is shown as a DOS disk: drive C: is the host's root,
// `\` and `/` both separate names, names match without regard to case, and a
// host name that does not fit 8.3 is listed under a generated short alias that
// opens the same file.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace dos {

enum : int {
  ok = 0,
  err_invalid_function = 1,
  err_file_not_found = 2,
  err_path_not_found = 3,
  err_too_many_files = 4,
  err_access_denied = 5,
  err_invalid_handle = 6,
  err_no_memory = 8,
  err_invalid_block = 9,
  err_invalid_access = 12,
  err_invalid_drive = 15,
  err_no_more_files = 18,
  err_sharing_violation = 32,
};

// Attribute bits of directory entries and of search masks.
enum : uint8_t {
  attr_read_only = 0x01,
  attr_hidden = 0x02,
  attr_system = 0x04,
  attr_volume = 0x08,
  attr_directory = 0x10,
  attr_archive = 0x20,
};

// 33h/00h and 33h/01h: Ctrl-Break checking.
bool get_break();
void set_break(bool on);

// 19h / 0Eh: current drive, 0 = A:, 2 = C:.
int get_drive();
void set_drive(int drive);
// 47h: current directory of `drive` (0 = current, 1 = A:, ...) without the
// drive and the leading backslash, zero-terminated, at most 127 characters.
int get_cwd(int drive, char* buf128);
// 3Bh
int chdir(const char* path);

// 35h / 25h: interrupt vectors.
pc::isr_t get_vect(uint8_t n);
void set_vect(uint8_t n, pc::isr_t handler);

// 0Ch: flush the type-ahead buffer, then run function `al` (0: none).
void flush_keyboard(uint8_t al);

// 48h / 49h: memory blocks in paragraphs of 16 bytes; the block is named by
// its segment, which pc::far_ptr turns into a pointer.
int alloc(uint16_t paragraphs, uint16_t* segment);
int free(uint16_t segment);
uint16_t largest_free_block();  // in paragraphs

// Files, untranslated bytes. 3Ch create (or truncate), 3Dh open (mode 0
// read, 1 write, 2 read/write), 3Fh read, 40h write, 42h seek (whence 0 set,
// 1 current, 2 end), 3Eh close, 41h delete, 56h rename (replaces an existing
// target that is not read-only), 43h attributes. As with file sharing
// loaded, a file open for writing belongs to its process: another process's
// create, open for writing or delete of it fails with a sharing violation.
int create(const char* path, uint8_t attr, int* handle);
int open(const char* path, uint8_t mode, int* handle);
int read(int handle, void* buf, uint16_t n, uint16_t* got);
int write(int handle, const void* buf, uint16_t n, uint16_t* written);
int seek(int handle, int32_t offset, int whence, uint32_t* position);
int close(int handle);
int unlink(const char* path);
int rename(const char* from, const char* to);
int get_attributes(const char* path, uint8_t* attr);

// 4Eh / 4Fh: directory search with an attribute mask, as DOS matches it:
// ordinary files always, plus hidden, system and directory entries when the
// mask asks for them.
struct find_t {
  uint8_t reserved[21];  // search state kept by DOS
  uint8_t attrib;
  uint16_t wr_time;
  uint16_t wr_date;
  uint32_t size;
  char name[13];  // 8.3 name, upper case
};
int find_first(const char* pattern, uint8_t attr_mask, find_t* f);
int find_next(find_t* f);

// 36h: free space of a drive (0 = current). The figures are 16-bit
// registers, scaled so that their product is the free space.
int disk_free(int drive, uint16_t* sectors_per_cluster, uint16_t* free_clusters,
              uint16_t* bytes_per_sector, uint16_t* total_clusters);

// 02h / 40h on handle 1: standard output.
void put_char(char c);
void write_stdout(const char* data, uint16_t n);

// 4Ch: end the program with a status.
[[noreturn]] void exit(int status);

// Test aids: after `bytes` more bytes written by `write`, writes come up short
// (a full disk); a negative value turns the fault off.
void fault_write_after(long bytes);

}  // namespace dos
