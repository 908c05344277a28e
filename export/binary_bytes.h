// Appending fixed-size little- and big-endian numbers to a byte string, for the binary
// formats (dBase, SPSS).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

template <typename T>
void AppendLittleEndian(std::string& out, T value) {
  auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out += static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
}

template <typename T>
void AppendBigEndian(std::string& out, T value) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = sizeof(T); i > 0; --i) out += static_cast<char>((bits >> (8 * (i - 1))) & 0xFF);
}

// The little-endian number of sizeof(T) bytes at `at`; the caller checks the bounds.
template <typename T>
T ReadLittleEndian(std::string_view bytes, std::size_t at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<T>(value);
}

inline void AppendDouble(std::string& out, double value) {
  AppendLittleEndian(out, std::bit_cast<std::uint64_t>(value));
}

inline std::string LittleEndian32(std::int32_t value) {
  std::string out;
  AppendLittleEndian(out, value);
  return out;
}

// The text padded with `fill` or cut to exactly `size` bytes.
inline std::string FixedWidth(std::string_view text, std::size_t size, char fill = ' ') {
  std::string out(text.substr(0, size));
  out.resize(size, fill);
  return out;
}

}  // namespace tessaly
