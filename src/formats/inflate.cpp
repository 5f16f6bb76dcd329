// zlib and gzip streams through zlib, for the readers whose files hold them.
#include <zlib.h>

#include "formats/formats.h"

namespace formats {

bool inflate_exactly(Input in, bool gzip, size_t want, Bytes& out) {
  out.assign(want, 0);
  z_stream z{};
  if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) throw Error("out of memory");
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(want);
  int status = inflate(&z, Z_FINISH);
  size_t got = want - z.avail_out;
  inflateEnd(&z);
  return status == Z_STREAM_END && got == want;
}

}  // namespace formats
