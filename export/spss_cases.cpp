/*
 * Encodes SPSS case values as compressed bytecode. Each value becomes one command byte, plus an
 * 8-byte value for command 253, collected until eight commands fill a block. Number and Text feed
 * Command, which moves each full block and its data to the output. Finish pads the last block and
 * appends the end-of-data block, so it must follow the last value.
 */
#include "export/spss_cases.h"

#include <cmath>

#include "export/binary_bytes.h"

namespace tessaly {

namespace {
constexpr std::uint8_t kPadding = 0;
constexpr std::uint8_t kEndOfData = 252;
constexpr std::uint8_t kRaw = 253;
constexpr std::uint8_t kBlanks = 254;
constexpr std::uint8_t kMissing = 255;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counting January and February as months of the previous year puts the leap day last, so
  // day-of-year from March follows the (153 * m + 2) / 5 formula.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

double SpssSecondsOfDay(int year, int month, int day) {
  // Days are counted from 14 October 1582, so 15 October 1582 gives 86400 seconds.
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - DaysFromCivil(1582, 10, 14);
  return static_cast<double>(days) * 86400.0;
}

void SpssCaseCompressor::Command(std::uint8_t code, std::string_view data) {
  commands_[used_++] = static_cast<char>(code);
  data_ += data;
  if (used_ < commands_.size()) return;
  output_.append(commands_.data(), commands_.size());
  output_ += data_;
  data_.clear();
  used_ = 0;
}

void SpssCaseCompressor::Number(std::optional<double> value) {
  if (!value) return Command(kMissing);
  const double v = *value;
  // An integer from -99 to 151 is stored as the single code v + 100 (1 to 251); negative zero is
  // excluded because its code would read back as +0.
  if (v == std::trunc(v) && v >= 1 - kBias && v <= 251 - kBias && !(v == 0 && std::signbit(v)))
    return Command(static_cast<std::uint8_t>(v + kBias));
  std::string raw;
  AppendDouble(raw, v);
  Command(kRaw, raw);
}

void SpssCaseCompressor::Text(std::string_view value, std::int32_t segments) {
  for (std::int32_t s = 0; s < segments; ++s) {
    const std::size_t at = static_cast<std::size_t>(s) * 8;
    char piece[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    bool blank = true;
    // Segment s covers bytes 8s to 8s + 7, and bytes past the value stay blanks; an all-blank
    // segment is the single code 254.
    for (std::size_t i = 0; i < 8 && at + i < value.size(); ++i) {
      piece[i] = value[at + i];
      blank = blank && piece[i] == ' ';
    }
    if (blank)
      Command(kBlanks);
    else
      Command(kRaw, std::string_view(piece, 8));
  }
}

void SpssCaseCompressor::Finish() {
  if (used_ > 0) {
    while (used_ < commands_.size()) commands_[used_++] = static_cast<char>(kPadding);
    output_.append(commands_.data(), commands_.size());
    output_ += data_;
    data_.clear();
    used_ = 0;
  }
  output_ += static_cast<char>(kEndOfData);
  output_.append(7, '\0');
}

}  // namespace tessaly
