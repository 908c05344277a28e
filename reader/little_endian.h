// Little-endian loads from byte buffers (table files store every integer little-endian).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessaly::le {

inline std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
inline std::uint64_t U64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}
inline double F64(const std::uint8_t* p) {
  const std::uint64_t bits = U64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The same from a byte string at an offset the caller has checked against its size.
inline std::uint16_t U16(std::string_view b, std::size_t at) {
  return U16(reinterpret_cast<const std::uint8_t*>(b.data() + at));
}
inline std::uint32_t U32(std::string_view b, std::size_t at) {
  return U32(reinterpret_cast<const std::uint8_t*>(b.data() + at));
}
inline std::int16_t I16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }
inline std::int32_t I32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

}  // namespace tessaly::le
