/*
 * Converts JSON strings into the forms the fixtures need: Latin-1 text, raw bytes from hex or
 * Base64, and day and millisecond values from ISO-like dates and times. Each failure throws
 * std::invalid_argument quoting the offending text.
 */
#include "tests/support/fixture_json_text.h"

#include <charconv>
#include <stdexcept>

#include "tests/support/fixture_values.h"

namespace tessaly::fixture::json_text {

namespace {

[[noreturn]] void Bad(std::string_view what, std::string_view text) {
  throw std::invalid_argument(std::string(what) + ": \"" + std::string(text) + "\"");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// A fixed-width unsigned number at `at`; `what` names the text in errors.
unsigned Number(std::string_view text, std::size_t at, std::size_t width, std::string_view what) {
  unsigned value = 0;
  if (at + width > text.size()) Bad(what, text);
  const char* first = text.data() + at;
  // from_chars must consume exactly `width` characters, so with width 2 the text "1a" fails
  // instead of parsing as 1.
  const auto result = std::from_chars(first, first + width, value);
  if (result.ec != std::errc() || result.ptr != first + width) Bad(what, text);
  return value;
}

bool IsAt(std::string_view text, std::size_t at, char c) { return at < text.size() && text[at] == c; }

}  // namespace

std::string Latin1FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Only two-byte sequences starting C2 or C3 stay within Latin-1.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      const auto low = static_cast<unsigned char>(utf8[i + 1]) & 0x3F;
      // The lead byte's low two bits become the top bits: C3 A9 becomes (0x03 << 6) | 0x29 = 0xE9.
      out.push_back(static_cast<char>(((c & 0x03) << 6) | low));
      ++i;
      continue;
    }
    Bad("text has a character outside Latin-1 (give the bytes as hex)", utf8);
  }
  return out;
}

std::string BytesFromHex(std::string_view hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    // Spaces may appear anywhere, even inside a pair: "0A 1b" and "0 A1B" both give the bytes 0A
    // 1B.
    if (c == ' ') continue;
    const int digit = HexDigit(c);
    if (digit < 0) Bad("not hexadecimal", hex);
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<char>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) Bad("odd number of hex digits", hex);
  return out;
}

std::string BytesFromBase64(std::string_view base64) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : base64) {
    // Padding and whitespace are skipped wherever they appear; decoding ends only at the end of
    // the text.
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    const int digit = Base64Digit(c);
    if (digit < 0) Bad("not Base64", base64);
    bits = (bits << 6) | static_cast<unsigned>(digit);
    count += 6;
    // Each digit adds 6 bits, and a byte is emitted once 8 are pending: "TWE=" yields 'M' after W
    // and 'a' after E, and the 2 leftover bits are dropped.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

std::int32_t ParseDate(std::string_view text) {
  constexpr std::string_view kWhat = "not a date YYYY-MM-DD";
  // Only the length and separators are checked here; Number checks the digits.
  if (text.size() != 10 || !IsAt(text, 4, '-') || !IsAt(text, 7, '-')) Bad(kWhat, text);
  try {
    return DayNumber(static_cast<int>(Number(text, 0, 4, kWhat)), Number(text, 5, 2, kWhat), Number(text, 8, 2, kWhat));
  } catch (const std::invalid_argument&) {
    Bad(kWhat, text);
  }
}

std::int32_t ParseTime(std::string_view text) {
  constexpr std::string_view kWhat = "not a time HH:MM:SS[.mmm]";
  // Length 8 is HH:MM:SS and 12 adds .mmm; the milliseconds are only required to be three digits.
  if ((text.size() != 8 && text.size() != 12) || !IsAt(text, 2, ':') || !IsAt(text, 5, ':')) {
    Bad(kWhat, text);
  }
  const unsigned hour = Number(text, 0, 2, kWhat);
  const unsigned minute = Number(text, 3, 2, kWhat);
  const unsigned second = Number(text, 6, 2, kWhat);
  unsigned ms = 0;
  if (text.size() == 12) {
    if (!IsAt(text, 8, '.')) Bad(kWhat, text);
    ms = Number(text, 9, 3, kWhat);
  }
  if (hour > 23 || minute > 59 || second > 59) Bad(kWhat, text);
  return MillisecondsOfDay(hour, minute, second, ms);
}

DateTimeParts ParseDateTime(std::string_view text) {
  if (text.size() < 19 || (text[10] != 'T' && text[10] != ' ')) {
    Bad("not a date-time YYYY-MM-DDTHH:MM:SS[.mmm]", text);
  }
  // ParseTime needs 8 or 12 characters after the separator, so the whole text must be 19 or 23
  // characters long.
  return {ParseDate(text.substr(0, 10)), ParseTime(text.substr(11))};
}

}  // namespace tessaly::fixture::json_text
