// Little-endian stores and length-prefixed strings into byte buffers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tessaly::fixture {

// Stores the low `width` bytes of value; bytes past the buffer's end are dropped so that
// odd layouts from a description never write outside a record.
inline void PutLittleEndian(std::span<std::uint8_t> out, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width && at + i < out.size(); ++i) {
    out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline void PutU8(std::span<std::uint8_t> out, std::size_t at, std::uint64_t value) {
  PutLittleEndian(out, at, value, 1);
}
inline void PutU16(std::span<std::uint8_t> out, std::size_t at, std::uint64_t value) {
  PutLittleEndian(out, at, value, 2);
}
inline void PutU32(std::span<std::uint8_t> out, std::size_t at, std::uint64_t value) {
  PutLittleEndian(out, at, value, 4);
}
inline void PutI32(std::span<std::uint8_t> out, std::size_t at, std::int32_t value) {
  PutLittleEndian(out, at, static_cast<std::uint32_t>(value), 4);
}
inline void PutF64(std::span<std::uint8_t> out, std::size_t at, double value) {
  PutLittleEndian(out, at, std::bit_cast<std::uint64_t>(value), 8);
}

inline void PutBytes(std::span<std::uint8_t> out, std::size_t at, std::string_view bytes) {
  if (at >= out.size()) return;
  const std::size_t n = std::min(bytes.size(), out.size() - at);
  if (n != 0) std::memcpy(out.data() + at, bytes.data(), n);
}

// String[capacity]: a length byte, then the characters; longer text is cut.
inline void PutShortString(std::span<std::uint8_t> out, std::size_t at, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  PutU8(out, at, n);
  PutBytes(out, at + 1, text.substr(0, n));
}

}  // namespace tessaly::fixture
