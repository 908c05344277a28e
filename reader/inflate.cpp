/*
 * Inflates a zlib stream held in memory into a string that grows as needed but never past a cap
 * the caller gives. InflateZlib feeds zlib from the input view into a buffer that doubles whenever
 * it fills, counting the bytes consumed and produced. Inflater ends the stream on every exit,
 * throws included. Failures come out as InflateError, or as InflateLimitError when the cap is full
 * and the stream has not ended.
 */
#include "reader/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tessaly {

namespace {

// Owns an inflate stream so every exit path ends it.
class Inflater {
 public:
  Inflater() {
    if (inflateInit(&stream_) != Z_OK) throw InflateError("cannot start the zlib inflater");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& Stream() { return stream_; }

 private:
  // Zero-initialised so zalloc, zfree and opaque are null, which makes inflateInit use zlib's
  // default allocator.
  z_stream stream_{};
};

std::string ZlibMessage(const z_stream& stream, int code) {
  if (stream.msg != nullptr) return stream.msg;
  return code == Z_MEM_ERROR ? "out of memory" : "invalid compressed data";
}

}  // namespace

std::string InflateZlib(std::string_view compressed, std::size_t maxOutput) {
  Inflater inflater;
  z_stream& zs = inflater.Stream();
  std::string out;
  // The first guess is four times the input, at least 1024 bytes, never above the cap: 100 input
  // bytes give 1024, and 1000 give 4000.
  out.resize(std::min<std::size_t>(std::max<std::size_t>(compressed.size() * 4, 1024), maxOutput));
  std::size_t produced = 0;
  std::size_t consumed = 0;

  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= maxOutput) throw InflateLimitError("compressed data inflates beyond the size limit");
      out.resize(std::min(out.size() * 2, maxOutput));
    }
    // zlib's counters are uInt, so each call sees at most UINT_MAX bytes, and the loop comes back
    // for the rest.
    const std::size_t inChunk = std::min<std::size_t>(compressed.size() - consumed, UINT_MAX);
    const std::size_t outChunk = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
    zs.avail_in = static_cast<uInt>(inChunk);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    zs.avail_out = static_cast<uInt>(outChunk);

    const int code = inflate(&zs, Z_NO_FLUSH);
    consumed += inChunk - zs.avail_in;
    produced += outChunk - zs.avail_out;

    if (code == Z_STREAM_END) break;
    // A buffer error with output room left means zlib has run out of input, so the stream ended
    // early. With no room left, the loop grows the buffer instead.
    if (code == Z_BUF_ERROR && zs.avail_out != 0) throw InflateError("compressed data is truncated");
    if (code != Z_OK && code != Z_BUF_ERROR) throw InflateError(ZlibMessage(zs, code));
  }
  out.resize(produced);
  return out;
}

}  // namespace tessaly
