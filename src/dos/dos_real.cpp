// The DOS services of platform/dos.h through real-mode INT 21h calls. Every
// buffer the editor passes lies below 1 MB (the image and its stack are in
// conventional memory), so DOS reads and writes it in place.
#include <cstring>

#include "dos/loader.h"
#include "dos/start.h"
#include "platform/dos.h"

namespace dos {
namespace {

// INT 21h with AX and the given registers, DS:DX = `dsdx` when set. Returns
// 0, or the error DOS gives in AX with carry set.
struct call {
  rm_regs r{};
  explicit call(uint16_t ax) {
    r.intno = 0x21;
    r.eax = ax;
  }
  call& bx(uint32_t v) {
    r.ebx = v;
    return *this;
  }
  call& cx(uint32_t v) {
    r.ecx = v;
    return *this;
  }
  call& dx(uint32_t v) {
    r.edx = v;
    return *this;
  }
  call& ds_dx(const volatile void* p) {
    r.ds = rm_seg(p);
    r.edx = rm_off(p);
    return *this;
  }
  call& ds_si(const volatile void* p) {
    r.ds = rm_seg(p);
    r.esi = rm_off(p);
    return *this;
  }
  call& es_di(const volatile void* p) {
    r.es = rm_seg(p);
    r.edi = rm_off(p);
    return *this;
  }
  int run() {
    rm_int(&r);
    return (r.flags & 1) ? int(r.eax & 0xFFFF) : ok;
  }
  uint16_t ax() const { return uint16_t(r.eax); }
};

// The disk transfer area of find first/next, laid out as DOS keeps it.
struct __attribute__((packed)) dta_t {
  uint8_t reserved[21];
  uint8_t attrib;
  uint16_t wr_time;
  uint16_t wr_date;
  uint32_t size;
  char name[13];
};
dta_t dta;

// The vectors of the IRQs (08h-0Fh): a protected-mode handler, or the
// real-mode one, which get_vect hands out as a function that reflects it.
template <int irq>
void reflect() {
  rm_regs r{};
  r.intno = uint16_t(8 + irq);
  rm_int(&r);
}
constexpr pc::isr_t reflectors[8] = {reflect<0>, reflect<1>, reflect<2>, reflect<3>,
                                     reflect<4>, reflect<5>, reflect<6>, reflect<7>};

}  // namespace

bool get_break() {
  call c(0x3300);
  c.run();
  return (c.r.edx & 0xFF) != 0;
}
void set_break(bool on) { call(0x3301).dx(on ? 1 : 0).run(); }

int get_drive() {
  call c(0x1900);
  c.run();
  return c.ax() & 0xFF;
}
void set_drive(int drive) { call(0x0E00).dx(uint32_t(drive)).run(); }

int get_cwd(int drive, char* buf128) {
  buf128[0] = 0;
  return call(0x4700).dx(uint32_t(drive)).ds_si(buf128).run();
}
int chdir(const char* path) { return call(0x3B00).ds_dx(path).run(); }

pc::isr_t get_vect(uint8_t n) {
  if (n < 8 || n > 15) return nullptr;
  return irq_handlers[n - 8] ? irq_handlers[n - 8] : reflectors[n - 8];
}
void set_vect(uint8_t n, pc::isr_t handler) {
  if (n < 8 || n > 15) return;
  irq_handlers[n - 8] = handler == reflectors[n - 8] ? nullptr : handler;
}

void flush_keyboard(uint8_t al) { call(uint16_t(0x0C00 | al)).run(); }

int alloc(uint16_t paragraphs, uint16_t* segment) {
  call c(0x4800);
  int rc = c.bx(paragraphs).run();
  if (rc == ok) *segment = c.ax();
  return rc;
}
int free(uint16_t segment) {
  call c(0x4900);
  c.r.es = segment;
  return c.run();
}
uint16_t largest_free_block() {
  call c(0x4800);
  c.bx(0xFFFF).run();
  return uint16_t(c.r.ebx);
}

int create(const char* path, uint8_t attr, int* handle) {
  call c(0x3C00);
  int rc = c.cx(attr).ds_dx(path).run();
  if (rc == ok) *handle = c.ax();
  return rc;
}
int open(const char* path, uint8_t mode, int* handle) {
  call c(uint16_t(0x3D00 | mode));
  int rc = c.ds_dx(path).run();
  if (rc == ok) *handle = c.ax();
  return rc;
}
int read(int handle, void* buf, uint16_t n, uint16_t* got) {
  call c(0x3F00);
  int rc = c.bx(uint32_t(handle)).cx(n).ds_dx(buf).run();
  *got = rc == ok ? c.ax() : 0;
  return rc;
}
int write(int handle, const void* buf, uint16_t n, uint16_t* written) {
  call c(0x4000);
  int rc = c.bx(uint32_t(handle)).cx(n).ds_dx(buf).run();
  *written = rc == ok ? c.ax() : 0;
  return rc;
}
int seek(int handle, int32_t offset, int whence, uint32_t* position) {
  call c(uint16_t(0x4200 | whence));
  int rc = c.bx(uint32_t(handle)).cx(uint32_t(offset) >> 16).dx(uint32_t(offset) & 0xFFFF).run();
  if (rc == ok && position) *position = (c.r.edx & 0xFFFF) << 16 | c.ax();
  return rc;
}
int close(int handle) { return call(0x3E00).bx(uint32_t(handle)).run(); }
int unlink(const char* path) { return call(0x4100).ds_dx(path).run(); }

// DOS renames only to a free name: an existing target that is not
// read-only is deleted first, so that a finished save replaces it.
int rename(const char* from, const char* to) {
  int rc = call(0x5600).ds_dx(from).es_di(to).run();
  uint8_t attr = 0;
  if (rc != err_access_denied || get_attributes(to, &attr) != ok) return rc;
  if (attr & (attr_read_only | attr_directory | attr_volume)) return rc;
  if ((rc = unlink(to)) != ok) return rc;
  return call(0x5600).ds_dx(from).es_di(to).run();
}

int get_attributes(const char* path, uint8_t* attr) {
  call c(0x4300);
  int rc = c.ds_dx(path).run();
  if (rc == ok) *attr = uint8_t(c.r.ecx);
  return rc;
}

static int found(int rc, find_t* f) {
  if (rc != ok) return rc;
  std::memcpy(f->reserved, dta.reserved, sizeof f->reserved);
  f->attrib = dta.attrib;
  f->wr_time = dta.wr_time;
  f->wr_date = dta.wr_date;
  f->size = dta.size;
  std::memcpy(f->name, dta.name, sizeof f->name);
  f->name[12] = 0;
  return ok;
}

int find_first(const char* pattern, uint8_t attr_mask, find_t* f) {
  call(0x1A00).ds_dx(&dta).run();
  return found(call(0x4E00).cx(attr_mask).ds_dx(pattern).run(), f);
}
int find_next(find_t* f) {
  std::memcpy(dta.reserved, f->reserved, sizeof dta.reserved);
  call(0x1A00).ds_dx(&dta).run();
  return found(call(0x4F00).run(), f);
}

int disk_free(int drive, uint16_t* sectors_per_cluster, uint16_t* free_clusters,
              uint16_t* bytes_per_sector, uint16_t* total_clusters) {
  call c(0x3600);
  c.dx(uint32_t(drive)).run();
  if (c.ax() == 0xFFFF) return err_invalid_drive;
  *sectors_per_cluster = c.ax();
  *free_clusters = uint16_t(c.r.ebx);
  *bytes_per_sector = uint16_t(c.r.ecx);
  *total_clusters = uint16_t(c.r.edx);
  return ok;
}

void put_char(char c) { call(0x0200).dx(uint8_t(c)).run(); }
// A line ends in CR LF on the DOS console.
void write_stdout(const char* data, uint16_t n) {
  uint16_t written;
  for (uint16_t i = 0, from = 0; i <= n; i++)
    if (i == n || data[i] == '\n') {
      write(1, data + from, uint16_t(i - from), &written);
      if (i < n) write(1, "\r\n", 2, &written);
      from = uint16_t(i + 1);
    }
}

void exit(int status) {
  restore_start();
  loader_exit(status & 0xFF);
}

void fault_write_after(long) {}

}  // namespace dos
