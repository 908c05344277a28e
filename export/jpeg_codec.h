// JPEG through libjpeg: the size of a JPEG picture and the encoding of RGB rows. libjpeg's
// errors return here (no exit(), no messages on stderr), so hostile bytes give no picture.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The picture's size when the bytes hold a readable JPEG header, else nothing.
std::optional<PictureSize> JpegSize(std::string_view bytes);

// Fills rgb (3 * width bytes) with row y, counted from the top.
using RgbRowSource = std::function<void(std::int32_t y, std::uint8_t* rgb)>;

inline constexpr int kJpegQuality = 90;
// The JPEG file of a width x height picture; nothing when libjpeg refuses it.
std::optional<std::string> EncodeJpeg(std::int32_t width, std::int32_t height, const RgbRowSource& rows,
                                      int quality = kJpegQuality);

}  // namespace tessaly
