// Windows bitmaps in blob bytes: a file with the "BM" header or a bare device-independent
// bitmap (header, optional colour masks and palette, pixels). The layout is checked
// against the bytes present, so hostile headers give no bitmap and nothing is read past
// the end; rows are decoded one at a time, never the whole picture at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessaly {

// Largest width or height accepted; beyond it a header is taken for noise.
inline constexpr std::int64_t kMaxBitmapSide = 1 << 18;

struct BitmapLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;
  std::array<std::uint32_t, 3> masks{};              // red, green, blue for 16 and 32 bits per pixel
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
};

std::optional<BitmapLayout> ReadBitmapLayout(std::string_view bytes);

// Plain and bit-field bitmaps can be decoded; run-length encoded ones are only recognised.
bool CanDecodeBitmap(const BitmapLayout& layout);

// Row y counted from the top as 8-bit red, green, blue triples (3 * width bytes).
void DecodeBitmapRow(std::string_view bytes, const BitmapLayout& layout, std::int32_t y, std::uint8_t* rgb);

}  // namespace tessaly
