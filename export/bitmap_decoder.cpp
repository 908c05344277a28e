/*
 * Reads the header of a Windows bitmap, with or without the 14-byte file header, into a
 * BitmapLayout, and decodes its rows into RGB triples. ReadBitmapLayout checks the header size,
 * planes, depth against compression, and the side limits. ReadColours then finds the masks and
 * palette and where they end. Finally the pixel offset and stride are checked against the byte
 * count. DecodeBitmapRow does no bounds tests of its own, so it relies on a layout that
 * ReadBitmapLayout returned for the same bytes and for which CanDecodeBitmap is true.
 */
#include "export/bitmap_decoder.h"
#include "reader/little_endian.h"

#include <bit>
#include <cstring>

namespace tessaly {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

using le::U16;
using le::U32;

// Only these header sizes are taken; with any other first word the bytes give no bitmap.
bool KnownHeaderSize(std::uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

// A compression code of 1 only goes with 8 bits, 2 only with 4 bits, and 3 (bit fields) only with
// 16 or 32 bits; any other code is refused.
bool ValidDepth(int bitCount, std::uint32_t compression) {
  switch (compression) {
    case 0:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    case 1: return bitCount == 8;
    case 2: return bitCount == 4;
    case 3: return bitCount == 16 || bitCount == 32;
    default: return false;
  }
}

struct DibHeader {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
};

// The 12-byte header holds unsigned 16-bit sides, so it is never top-down. The longer headers hold
// signed 32-bit sides, cast through int32_t, so 0xFFFFFF9C reads as -100. Every read stays within
// the first 36 bytes, which the size the caller checked covers.
DibHeader ReadDibHeader(std::string_view dib, std::uint32_t size) {
  DibHeader h;
  h.size = size;
  if (size == kCoreHeaderSize) {
    h.width = U16(dib, 4);
    h.height = U16(dib, 6);
    h.planes = U16(dib, 8);
    h.bitCount = static_cast<int>(U16(dib, 10));
    return h;
  }
  h.width = static_cast<std::int32_t>(U32(dib, 4));
  h.height = static_cast<std::int32_t>(U32(dib, 8));
  h.planes = U16(dib, 12);
  h.bitCount = static_cast<int>(U16(dib, 14));
  h.compression = U32(dib, 16);
  h.colorsUsed = U32(dib, 32);
  return h;
}

// Palette size, masks and their position after the header; false when they do not fit.
bool ReadColours(std::string_view dib, const DibHeader& h, BitmapLayout& layout, std::size_t& tableEnd) {
  std::size_t at = h.size;
  // With bit fields, a 40-byte header is followed by three 4-byte masks, which push the table 12
  // bytes on. Larger headers carry the masks inside themselves from offset 40, so `at` stays put:
  // for 108, the masks are read at 40 and the table starts at 108.
  if (h.compression == 3) {
    const bool masksAfterHeader = h.size == kInfoHeaderSize;
    const std::size_t maskAt = masksAfterHeader ? at : kInfoHeaderSize;
    if (maskAt + 12 > dib.size()) return false;
    layout.masks = {U32(dib, maskAt), U32(dib, maskAt + 4), U32(dib, maskAt + 8)};
    if (masksAfterHeader) at += 12;
  } else if (h.bitCount == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F};
  } else if (h.bitCount == 32) {
    layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  }
  std::size_t entries = 0;
  // A depth of 8 bits or fewer with colorsUsed 0 means a full table: 4 bits gives 16 entries, that
  // is 64 bytes after a long header or 48 after the 12-byte one.
  if (h.bitCount <= 8)
    entries = h.colorsUsed != 0 ? h.colorsUsed : std::size_t{1} << h.bitCount;
  else if (h.size != kCoreHeaderSize)
    entries = h.colorsUsed;  // optional, skipped
  const std::size_t entrySize = h.size == kCoreHeaderSize ? 3 : 4;
  // Capping at 256 entries keeps the product small, so the end test cannot overflow.
  if (h.bitCount <= 8 && (entries > 256 || at + entries * entrySize > dib.size())) return false;
  // An optional palette of a true-colour bitmap only moves the pixels; one that cannot fit
  // is taken for noise.
  if (h.bitCount > 8 && (entries > dib.size() || at + entries * entrySize > dib.size())) entries = 0;
  if (h.bitCount <= 8) {
    layout.palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t p = at + i * entrySize;
      // Entries are stored blue, green, red and are reversed here.
      layout.palette[i] = {static_cast<std::uint8_t>(dib[p + 2]), static_cast<std::uint8_t>(dib[p + 1]),
                           static_cast<std::uint8_t>(dib[p])};
    }
  }
  // For a bare DIB this is where the pixels begin.
  tableEnd = at + entries * entrySize;
  return true;
}

// Scales a masked field to 8 bits. Wider fields keep their top 8 bits, narrower ones are scaled by
// 255 / max. For mask 0x7C00 the shift is 10 and the field 31, so a field value of 16 gives 16 *
// 255 / 31 = 131.
std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t field = mask >> shift;
  const int bits = std::bit_width(field);
  const std::uint64_t v = (value & mask) >> shift;
  if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
  return static_cast<std::uint8_t>(v * 255 / field);
}

}  // namespace

std::optional<BitmapLayout> ReadBitmapLayout(std::string_view bytes) {
  const bool fileHeader = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  const std::size_t dibAt = fileHeader ? kFileHeaderSize : 0;
  // Four bytes are needed to read the header size.
  if (bytes.size() < dibAt + 4) return std::nullopt;
  const std::string_view dib = bytes.substr(dibAt);
  const std::uint32_t headerSize = U32(dib, 0);
  if (!KnownHeaderSize(headerSize) || dib.size() < headerSize) return std::nullopt;
  const DibHeader h = ReadDibHeader(dib, headerSize);
  if (h.planes != 1 || !ValidDepth(h.bitCount, h.compression)) return std::nullopt;
  const std::int64_t height = h.height < 0 ? -h.height : h.height;
  if (h.width < 1 || h.width > kMaxBitmapSide || height < 1 || height > kMaxBitmapSide) return std::nullopt;
  // Run-length data is refused when it is stored top-down.
  if (h.height < 0 && (h.compression == 1 || h.compression == 2)) return std::nullopt;

  BitmapLayout layout;
  layout.width = static_cast<std::int32_t>(h.width);
  layout.height = static_cast<std::int32_t>(height);
  layout.topDown = h.height < 0;
  layout.bitCount = h.bitCount;
  layout.compression = h.compression;
  std::size_t tableEnd = 0;
  if (!ReadColours(dib, h, layout, tableEnd)) return std::nullopt;
  if (fileHeader) {
    // The file header keeps the pixel offset at byte 10; it must point past the DIB header and
    // inside the bytes.
    const std::uint32_t offset = U32(bytes, 10);
    if (offset < dibAt + headerSize || offset >= bytes.size()) return std::nullopt;
    layout.pixelOffset = offset;
  } else {
    layout.pixelOffset = tableEnd;
  }
  // Rows are padded to whole 4-byte words. Width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
  // bytes.
  layout.stride = static_cast<std::size_t>((static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32 * 4);
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(layout.stride) * static_cast<std::uint64_t>(height);
  if (h.compression == 0 || h.compression == 3) {
    // The whole pixel block must fit. The test is written as a subtraction so that it cannot wrap.
    // Compressed data has no fixed length, so for it only the offset is checked.
    if (layout.pixelOffset > bytes.size() || pixelBytes > bytes.size() - layout.pixelOffset) return std::nullopt;
  } else if (layout.pixelOffset >= bytes.size()) {
    return std::nullopt;
  }
  return layout;
}

bool CanDecodeBitmap(const BitmapLayout& layout) { return layout.compression == 0 || layout.compression == 3; }

void DecodeBitmapRow(std::string_view bytes, const BitmapLayout& layout, std::int32_t y, std::uint8_t* rgb) {
  // Bottom-up bitmaps store the last row first, so y 0 reads stored row height - 1.
  const std::int32_t source = layout.topDown ? y : layout.height - 1 - y;
  const auto* row = reinterpret_cast<const std::uint8_t*>(bytes.data()) + layout.pixelOffset +
                    static_cast<std::size_t>(source) * layout.stride;
  for (std::int32_t x = 0; x < layout.width; ++x, rgb += 3) {
    const auto ux = static_cast<std::size_t>(x);
    switch (layout.bitCount) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / layout.bitCount;
        const std::uint8_t byte = row[ux / static_cast<std::size_t>(perByte)];
        // The leftmost pixel sits in the high bits. At 4 bits, x = 3 reads byte 1 with shift 8 - 4
        // * 2 = 0, the low nibble; at 1 bit, x = 0 uses shift 7.
        const int shift = 8 - layout.bitCount * (x % perByte + 1);
        const std::size_t index = (byte >> shift) & ((1u << layout.bitCount) - 1);
        // A palette shorter than the index range turns out-of-range indexes into black.
        if (index < layout.palette.size())
          std::memcpy(rgb, layout.palette[index].data(), 3);
        else
          std::memset(rgb, 0, 3);
        break;
      }
      case 24:
        // 24-bit pixels are stored blue, green, red.
        rgb[0] = row[ux * 3 + 2];
        rgb[1] = row[ux * 3 + 1];
        rgb[2] = row[ux * 3];
        break;
      default: {
        // 16- and 32-bit pixels are put together little endian; each channel then comes from its
        // mask, and bits outside the three masks are dropped.
        const std::uint32_t value =
            layout.bitCount == 16
                ? static_cast<std::uint32_t>(row[ux * 2] | row[ux * 2 + 1] << 8)
                : static_cast<std::uint32_t>(row[ux * 4] | row[ux * 4 + 1] << 8 | row[ux * 4 + 2] << 16) |
                      static_cast<std::uint32_t>(row[ux * 4 + 3]) << 24;
        for (int c = 0; c < 3; ++c) rgb[c] = Channel(value, layout.masks[static_cast<std::size_t>(c)]);
        break;
      }
    }
  }
}

}  // namespace tessaly
