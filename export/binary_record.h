// Records of the binary spreadsheet formats (Excel BIFF, Lotus): a 2-byte identifier, a
// 2-byte length and the data, all numbers little endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tessaly {

class BinaryRecord {
 public:
  explicit BinaryRecord(std::uint16_t id) : id_(id) {}

  BinaryRecord& U8(std::uint8_t value) {
    data_ += static_cast<char>(value);
    return *this;
  }
  BinaryRecord& U16(std::uint16_t value) {
    return U8(static_cast<std::uint8_t>(value & 0xFF)).U8(static_cast<std::uint8_t>(value >> 8));
  }
  BinaryRecord& Double(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  BinaryRecord& Bytes(std::string_view bytes) {
    data_ += bytes;
    return *this;
  }

  // The whole record: identifier, length, data.
  std::string Encoded() const {
    BinaryRecord head(0);
    head.U16(id_).U16(static_cast<std::uint16_t>(data_.size()));
    return head.data_ + data_;
  }

 private:
  std::uint16_t id_;
  std::string data_;
};

}  // namespace tessaly
