/*
 * Wraps libjpeg to read a JPEG's dimensions from memory and to compress RGB rows into a JPEG held
 * in memory. Both paths install the same error manager, which silences messages and turns each
 * fatal error into a longjmp back to a setjmp in a small helper, so the helper returns false
 * instead of exiting. The caller then destroys the libjpeg object whether or not the helper
 * finished, and copies any output before freeing libjpeg's buffer.
 */
#include "export/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace tessaly {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back
// to the guarded call below. Only libjpeg's C frames lie between, so no destructor is skipped.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// info->err points at manager, the first member of JpegErrors, so the cast reaches the jump
// buffer; the value 1 makes setjmp report failure.
[[noreturn]] void JumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void Silent(j_common_ptr, int) {}
void NoOutput(j_common_ptr) {}

// jpeg_std_error fills in all the defaults, so the three overrides must come after it.
jpeg_error_mgr* Install(JpegErrors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBack;
  errors.manager.emit_message = Silent;
  errors.manager.output_message = NoOutput;
  return &errors.manager;
}

bool ReadHeader(jpeg_decompress_struct& info, JpegErrors& errors, std::string_view bytes) {
  // setjmp sits in this helper, whose frame stays live while libjpeg runs, so a jump from libjpeg
  // returns false from here. Only the header is read, not pixel data.
  if (setjmp(errors.jump) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

struct MemoryOutput {
  unsigned char* data = nullptr;
  unsigned long size = 0;
};

struct CompressRequest {
  std::int32_t width;
  std::int32_t height;
  int quality;
  const RgbRowSource* rows;
  std::uint8_t* row;
};

bool Compress(jpeg_compress_struct& info, JpegErrors& errors, MemoryOutput& out, const CompressRequest& request) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_create_compress(&info);
  // libjpeg allocates the output buffer and stores its pointer and size in out; EncodeJpeg frees
  // it on both success and failure.
  jpeg_mem_dest(&info, &out.data, &out.size);
  info.image_width = static_cast<JDIMENSION>(request.width);
  info.image_height = static_cast<JDIMENSION>(request.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, request.quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  JSAMPROW pointer = request.row;
  // Rows are requested top to bottom, one at a time, into the single width * 3 byte buffer.
  while (info.next_scanline < info.image_height) {
    (*request.rows)(static_cast<std::int32_t>(info.next_scanline), request.row);
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::optional<PictureSize> JpegSize(std::string_view bytes) {
  // The first two bytes must be the JPEG start-of-image marker FF D8 before libjpeg is called.
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8)
    return std::nullopt;
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = Install(errors);
  const bool read = ReadHeader(info, errors, bytes);
  std::optional<PictureSize> size;
  if (read && info.image_width > 0 && info.image_height > 0)
    size = PictureSize{static_cast<std::int32_t>(info.image_width), static_cast<std::int32_t>(info.image_height)};
  jpeg_destroy_decompress(&info);
  return size;
}

std::optional<std::string> EncodeJpeg(std::int32_t width, std::int32_t height, const RgbRowSource& rows, int quality) {
  // Sizes outside 1 to JPEG_MAX_DIMENSION are refused before libjpeg sees them, which also keeps
  // the row buffer size positive.
  if (width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return std::nullopt;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = Install(errors);
  MemoryOutput out;
  const bool done = Compress(info, errors, out, CompressRequest{width, height, quality, &rows, row.data()});
  jpeg_destroy_compress(&info);
  std::optional<std::string> jpeg;
  if (done && out.data != nullptr) jpeg = std::string(reinterpret_cast<const char*>(out.data), out.size);
  std::free(out.data);
  return jpeg;
}

}  // namespace tessaly
