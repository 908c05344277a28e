#include "export/picture.h"

#include <cstdlib>
#include <stdexcept>

#include "base/atomic_file_write.h"
#include "export/bitmap_decoder.h"
#include "export/jpeg_codec.h"
#include "reader/little_endian.h"

namespace tessaly {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kEmfHeaderSize = 88;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint32_t kSetWindowExt = 0x020C;
constexpr std::int64_t kScreenDpi = 96;
constexpr std::int64_t kHundredthMmPerInch = 2540;

using le::I16;
using le::I32;
using le::U16;
using le::U32;

// a * b / c rounded, as the platform's MulDiv does; 0 for a zero divisor.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  const std::int64_t product = a * b;
  return (product + (product >= 0 ? c / 2 : -c / 2)) / c;
}

PictureInfo Sized(PictureKind kind, std::int64_t width, std::int64_t height) {
  width = std::llabs(width);
  height = std::llabs(height);
  if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) return {};
  return {kind, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

// Enhanced metafile: its header record gives the frame in hundredths of a millimetre.
PictureInfo EnhancedMetafileInfo(std::string_view b) {
  if (b.size() < kEmfHeaderSize || U32(b, 0) != 1 || U32(b, 40) != kEmfSignature) return {};
  const std::uint32_t headerSize = U32(b, 4);
  const std::uint32_t totalSize = U32(b, 48);
  if (headerSize < kEmfHeaderSize || headerSize > b.size() || totalSize < headerSize || totalSize > b.size()) return {};
  // In 64 bits: the difference of two hostile 32-bit bounds does not fit 32 bits.
  const std::int64_t width = std::int64_t{I32(b, 32)} - I32(b, 24);
  const std::int64_t height = std::int64_t{I32(b, 36)} - I32(b, 28);
  return Sized(PictureKind::EnhancedMetafile, MulDiv(width, kScreenDpi, kHundredthMmPerInch),
               MulDiv(height, kScreenDpi, kHundredthMmPerInch));
}

bool ValidWmfHeader(std::string_view b, std::size_t at) {
  if (b.size() < at + kWmfHeaderSize) return false;
  const std::uint32_t type = U16(b, at);
  const std::uint32_t version = U16(b, at + 4);
  const std::uint64_t words = U32(b, at + 6);
  return (type == 1 || type == 2) && U16(b, at + 2) == 9 && (version == 0x100 || version == 0x300) &&
         words * 2 >= kWmfHeaderSize && words * 2 <= b.size() - at;
}

// A placeable metafile: the 22-byte header with its checksum gives the size in units per inch.
PictureInfo PlaceableMetafileInfo(std::string_view b) {
  if (b.size() < kPlaceableHeaderSize || U32(b, 0) != kPlaceableKey) return {};
  std::uint32_t checksum = 0;
  for (std::size_t at = 0; at < 20; at += 2) checksum ^= U16(b, at);
  const std::int64_t inch = U16(b, 14);
  if (checksum != U16(b, 20) || inch == 0 || !ValidWmfHeader(b, kPlaceableHeaderSize)) return {};
  return Sized(PictureKind::Metafile, MulDiv(I16(b, 10) - I16(b, 6), kScreenDpi, inch),
               MulDiv(I16(b, 12) - I16(b, 8), kScreenDpi, inch));
}

// A plain metafile states no size; its SetWindowExt record gives the extent, and without
// one the bytes are not taken for a picture.
PictureInfo PlainMetafileInfo(std::string_view b) {
  if (!ValidWmfHeader(b, 0)) return {};
  const std::size_t end = static_cast<std::size_t>(U32(b, 6)) * 2;
  for (std::size_t at = kWmfHeaderSize; at + 6 <= end;) {
    const std::uint64_t words = U32(b, at);
    const std::uint32_t function = U16(b, at + 4);
    if (words < 3 || function == 0 || words * 2 > end - at) break;
    if (function == kSetWindowExt && words >= 5) return Sized(PictureKind::Metafile, I16(b, at + 8), I16(b, at + 6));
    at += static_cast<std::size_t>(words * 2);
  }
  return {};
}

PictureInfo MetafileInfo(std::string_view b) {
  const PictureInfo enhanced = EnhancedMetafileInfo(b);
  if (enhanced.kind != PictureKind::None) return enhanced;
  const PictureInfo placeable = PlaceableMetafileInfo(b);
  if (placeable.kind != PictureKind::None) return placeable;
  return PlainMetafileInfo(b);
}

std::optional<std::string> BitmapAsJpeg(std::string_view bytes) {
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(bytes);
  if (!layout || !CanDecodeBitmap(*layout)) return std::nullopt;
  return EncodeJpeg(layout->width, layout->height,
                    [&](std::int32_t y, std::uint8_t* rgb) { DecodeBitmapRow(bytes, *layout, y, rgb); });
}

}  // namespace

PictureInfo RecognisePicture(std::string_view bytes) {
  if (const std::optional<BitmapLayout> bitmap = ReadBitmapLayout(bytes))
    return {PictureKind::Bitmap, bitmap->width, bitmap->height};
  if (const std::optional<PictureSize> jpeg = JpegSize(bytes)) return {PictureKind::Jpeg, jpeg->width, jpeg->height};
  return MetafileInfo(bytes);
}

const char* PictureExtension(PictureKind kind) {
  switch (kind) {
    case PictureKind::Bitmap: return ".bmp";
    case PictureKind::Jpeg: return ".jpg";
    case PictureKind::EnhancedMetafile: return ".emf";
    case PictureKind::Metafile: return ".wmf";
    case PictureKind::None: break;
  }
  return "";
}

std::optional<SavedPicture> SavePicture(std::string_view bytes, const std::filesystem::path& folder, std::int32_t row,
                                        std::int32_t column, std::int32_t pictureFormat, const TableFileGuard* guard) {
  const PictureInfo info = RecognisePicture(bytes);
  if (info.kind == PictureKind::None) return std::nullopt;
  std::string_view content = bytes;
  const char* extension = PictureExtension(info.kind);
  // Metafiles cannot be drawn without the platform's graphics engine, so they are saved as
  // they are even when JPEG is asked for; so are bitmaps whose coding is not decoded here.
  std::optional<std::string> jpeg;
  if (pictureFormat == 1 && info.kind == PictureKind::Bitmap) jpeg = BitmapAsJpeg(bytes);
  if (jpeg) {
    content = *jpeg;
    extension = PictureExtension(PictureKind::Jpeg);
  }
  SavedPicture saved{folder / ("pic" + std::to_string(row) + "_" + std::to_string(column) + extension), info};
  if (guard != nullptr) guard->Check(saved.path);
  WriteFileAtomically(saved.path, content);
  return saved;
}

}  // namespace tessaly
