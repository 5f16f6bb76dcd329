// The small runtime the editor's freestanding code needs: the string and
// memory functions, buffer formatting, and the C++ support the compiler
// calls for (pure virtual calls, static destructors, sized delete).
#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {

// Copies from the lowest byte up; memmove relies on this order when the destination overlaps the
// source from below.
void* memcpy(void* d, const void* s, size_t n) {
  auto* p = static_cast<unsigned char*>(d);
  auto* q = static_cast<const unsigned char*>(s);
  while (n--) *p++ = *q++;
  return d;
}

void* memmove(void* d, const void* s, size_t n) {
  auto* p = static_cast<unsigned char*>(d);
  auto* q = static_cast<const unsigned char*>(s);
  // Copying upwards is right when the destination starts at or below the source, or past its end.
  // Otherwise the loop below goes from the last byte down, so that source bytes are read before
  // they are overwritten.
  if (p <= q || p >= q + n) return memcpy(d, s, n);
  while (n--) p[n] = q[n];
  return d;
}

void* memset(void* d, int c, size_t n) {
  auto* p = static_cast<unsigned char*>(d);
  while (n--) *p++ = static_cast<unsigned char>(c);
  return d;
}

int memcmp(const void* a, const void* b, size_t n) {
  auto* p = static_cast<const unsigned char*>(a);
  auto* q = static_cast<const unsigned char*>(b);
  for (; n; n--, p++, q++)
    if (*p != *q) return *p - *q;
  return 0;
}

const void* memchr(const void* s, int c, size_t n) {
  auto* p = static_cast<const unsigned char*>(s);
  for (; n; n--, p++)
    if (*p == static_cast<unsigned char>(c)) return p;
  return nullptr;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n]) n++;
  return n;
}

size_t strnlen(const char* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) n++;
  return n;
}

int strncmp(const char* a, const char* b, size_t n) {
  for (; n; n--, a++, b++) {
    // Compared as unsigned, so that characters from 0x80 up sort after ASCII.
    const unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x != y || !x) return x - y;
  }
  return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, size_t(-1)); }

char* strcpy(char* d, const char* s) { return static_cast<char*>(memcpy(d, s, strlen(s) + 1)); }

char* strncpy(char* d, const char* s, size_t n) {
  const size_t k = strnlen(s, n);
  memcpy(d, s, k);
  // The rest of the n bytes is zeroed; a source of n characters or more leaves d without a
  // terminator.
  memset(d + k, 0, n - k);
  return d;
}

char* strcat(char* d, const char* s) {
  strcpy(d + strlen(d), s);
  return d;
}

const char* strchr(const char* s, int c) {
  for (;; s++) {
    // Tested before the end of the string, so that searching for 0 finds the terminator.
    if (*s == static_cast<char>(c)) return s;
    if (!*s) return nullptr;
  }
}

// The conversions the programs use: %s, %.*s, %c, %d, %u, %x, %lu, %ld with
// a width and '0' padding; the output is cut to `size` and terminated.
int snprintf(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t n = 0;
  // n also counts the characters that no longer fit, so the result is the full length of the text.
  // The last byte of out is kept for the zero.
  auto put = [&](char c) {
    if (n + 1 < size) out[n] = c;
    n++;
  };
  for (const char* f = format; *f; f++) {
    if (*f != '%') {
      put(*f);
      continue;
    }
    f++;
    bool zero = false;
    if (*f == '0') zero = true, f++;
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    int precision = -1;
    if (*f == '.') {
      f++;
      if (*f == '*') {
        precision = va_arg(args, int);
        f++;
      } else {
        precision = 0;
        while (*f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
      }
    }
    while (*f == 'l') f++;
    if (*f == 's' || *f == 'c') {
      char one[2] = {0, 0};
      const char* s =
          *f == 's' ? va_arg(args, const char*) : (one[0] = char(va_arg(args, int)), one);
      // With a precision at most that many bytes are read, so the text of %.*s needs no
      // terminator; a negative one counts as none.
      size_t len = precision >= 0 ? strnlen(s, size_t(precision)) : strlen(s);
      for (size_t i = len; int(i) < width; i++) put(' ');
      for (size_t i = 0; i < len; i++) put(s[i]);
      continue;
    }
    if (*f == 'd' || *f == 'u' || *f == 'x') {
      unsigned long v;
      bool negative = false;
      if (*f == 'd') {
        // The l was skipped above, so %d and %ld both fetch a long; this relies on int and long
        // having the same size, as on 32-bit x86.
        long d = va_arg(args, long);
        negative = d < 0;
        // Negated as unsigned, since the lowest long has no positive counterpart.
        v = negative ? 0ul - static_cast<unsigned long>(d) : static_cast<unsigned long>(d);
      } else {
        v = va_arg(args, unsigned long);
      }
      const unsigned base = *f == 'x' ? 16 : 10;
      char digits[12];
      int k = 0;
      // Digits come out lowest first and are printed in reverse; the body runs at least once, so 0
      // gives one digit.
      do {
        digits[k++] = "0123456789abcdef"[v % base];
        v /= base;
      } while (v);
      int len = k + (negative ? 1 : 0);
      // The sign goes before zeros but after blanks: -5 is "-005" with %04d and "  -5" with %4d.
      if (negative && zero) put('-');
      for (; len < width; len++) put(zero ? '0' : ' ');
      if (negative && !zero) put('-');
      while (k) put(digits[--k]);
      continue;
    }
    if (*f == '%') put('%');
    // The format ended right after a %: the loop's f++ would step past its terminator.
    if (!*f) break;
  }
  if (size) out[n < size ? n : size - 1] = 0;
  va_end(args);
  return int(n);
}

// C++ support.
void __cxa_pure_virtual() {
  for (;;) {
  }
}
// The compiler passes this symbol's address to __cxa_atexit when it registers a static destructor.
void* __dso_handle;
// Static objects are never destroyed: the program ends by returning to DOS.
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"

void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
