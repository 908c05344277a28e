// The bytecode compression of SPSS system file cases: blocks of 8 command bytes, each
// followed by the 8-byte values its 253 commands stand for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

class SpssCaseCompressor {
 public:
  static constexpr double kBias = 100.0;

  // A number; nothing is the system-missing value.
  void Number(std::optional<double> value);
  // A string variable's value, padded with blanks (or cut) to its segments.
  void Text(std::string_view value, std::int32_t segments);
  // The unfinished block and the end-of-data block.
  void Finish();

  // Bytes complete so far; the caller writes and then clears them.
  std::string& Output() { return output_; }

 private:
  void Command(std::uint8_t code, std::string_view data = {});

  std::array<char, 8> commands_{};
  std::size_t used_ = 0;
  std::string data_;
  std::string output_;
};

// Seconds since 14 October 1582, the SPSS epoch, of a calendar day.
double SpssSecondsOfDay(int year, int month, int day);

}  // namespace tessaly
