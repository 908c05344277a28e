// Pictures in blob fields for the exports that write them beside the exported file: a blob
// is tried as a Windows bitmap, then as JPEG, then as a metafile, as the blob viewer does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "export/table_file_guard.h"

namespace tessaly {

enum class PictureKind : std::uint8_t { None, Bitmap, Jpeg, EnhancedMetafile, Metafile };

struct PictureInfo {
  PictureKind kind = PictureKind::None;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The picture the bytes hold, with its size in pixels; kind None when they hold none.
PictureInfo RecognisePicture(std::string_view bytes);

// ".bmp", ".jpg", ".emf", ".wmf"; empty for None.
const char* PictureExtension(PictureKind kind);

struct SavedPicture {
  std::filesystem::path path;
  PictureInfo info;
};

// Writes the blob's picture as folder/"pic<row>_<column>.<ext>", completely or not at all.
// With pictureFormat 1 a bitmap is converted to JPEG first. Nothing is written when the
// bytes hold no picture; throws OutputIsTableError when the name is one of the table's
// files (with a guard given) and OutputError when the file cannot be written.
std::optional<SavedPicture> SavePicture(std::string_view bytes, const std::filesystem::path& folder, std::int32_t row,
                                        std::int32_t column, std::int32_t pictureFormat,
                                        const TableFileGuard* guard = nullptr);

}  // namespace tessaly
