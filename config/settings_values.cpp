/*
 * Parses and formats the settings file's value texts. Each parser returns nullopt on bad text, and
 * the font parser returns the current font with only the readable fields replaced, so callers keep
 * the previous setting. ParseSettingsInteger underlies the Boolean, character-code, password and
 * font readers. PermuteBits runs both ways, so scrambling and unscrambling share one table.
 */
#include "config/settings_values.h"

#include "base/ascii_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace tessaly {

namespace {

// Bit k of a password character moves to bit kScrambledBit[k]. Any fixed permutation would
// do; this one is a single cycle through all eight bits, so only the codes 0 and 255 are
// stored as themselves.
constexpr std::array<int, 8> kScrambledBit = {3, 6, 0, 5, 1, 7, 2, 4};

// With inverse off, bit k of the code becomes bit kScrambledBit[k] of the result. With inverse on,
// the mapping is read backwards, so PermuteBits(PermuteBits(c, false), true) equals c.
unsigned char PermuteBits(unsigned char code, bool inverse) {
  unsigned result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int from = inverse ? kScrambledBit[bit] : bit;
    const int to = inverse ? bit : kScrambledBit[bit];
    if (code & (1u << from)) result |= 1u << to;
  }
  return static_cast<unsigned char>(result);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The fields of a font text up to the first missing ",": "a,b" gives a and b.
std::vector<std::string_view> FontFields(std::string_view text) {
  std::vector<std::string_view> fields;
  // At most five fields are split off, one for each font property, and text after the fifth comma
  // is never looked at. "Arial, 0" gives "Arial" and "0"; an empty text gives one empty field, so
  // fields[0] always exists.
  while (fields.size() < 5) {
    const auto comma = text.find(',');
    fields.push_back(TrimBlanks(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return fields;
}

}  // namespace

std::optional<std::int32_t> ParseSettingsInteger(std::string_view text) {
  text = TrimBlanks(text);
  // from_chars reads a minus sign but no plus sign; "+-1" stays unreadable.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // A lone "+" leaves an empty text, which from_chars rejects.
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow of int32 sets an error, and trailing text such as "12x" stops end short of the text's
  // end; both give nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseSettingsBool(std::string_view text) {
  const auto value = ParseSettingsInteger(text);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<char> ParseCharCode(std::string_view text) {
  const auto value = ParseSettingsInteger(text);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  // Going through unsigned char stores code 200 as the same byte whether char is signed or not.
  return static_cast<char>(static_cast<unsigned char>(*value));
}

std::string FormatSettingsBool(bool value) { return value ? "1" : "0"; }

std::string FormatCharCode(char c) { return std::to_string(static_cast<unsigned char>(c)); }

std::string FormatHexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    hex += kDigits[code >> 4];
    hex += kDigits[code & 0xF];
  }
  return hex;
}

std::optional<std::string> ParseHexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte, so "0d" gives 13.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string ScramblePassword(std::string_view password) {
  std::string scrambled;
  for (auto it = password.rbegin(); it != password.rend(); ++it) {
    scrambled += std::to_string(PermuteBits(static_cast<unsigned char>(*it), false));
    scrambled += ' ';
  }
  return scrambled;
}

std::optional<std::string> UnscramblePassword(std::string_view scrambled) {
  std::string password;
  while (true) {
    // Leading, trailing and repeated blanks are skipped, so a text of only blanks gives an empty
    // password.
    const auto start = scrambled.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    scrambled.remove_prefix(start);
    const auto code = ParseCharCode(scrambled.substr(0, scrambled.find(' ')));
    if (!code) return std::nullopt;
    password += static_cast<char>(PermuteBits(static_cast<unsigned char>(*code), true));
    // The last code may lack a trailing blank; find then gives npos, which min turns into the
    // size, consuming the rest.
    scrambled.remove_prefix(std::min(scrambled.find(' '), scrambled.size()));
  }
  // The scrambled text lists the last character first, so the decoded characters are reversed
  // back.
  std::reverse(password.begin(), password.end());
  return password;
}

std::string FormatGridFont(const GridFont& font) {
  return font.name + "," + std::to_string(font.charset) + "," + std::to_string(font.color) + "," +
         std::to_string(font.size) + "," + std::to_string(font.style);
}

GridFont ParseGridFont(std::string_view text, const GridFont& current) {
  // Filled in a copy, so nothing that fails half-way reaches the current font.
  GridFont font = current;
  const std::vector<std::string_view> fields = FontFields(text);
  if (!fields[0].empty()) font.name = fields[0];
  // fields holds at most five entries, so i - 1 stays within these four pointers, field 1 being
  // charset and field 4 style.
  std::int32_t* const numbers[] = {&font.charset, &font.color, &font.size, &font.style};
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (const auto value = ParseSettingsInteger(fields[i])) *numbers[i - 1] = *value;
  }
  return font;
}

}  // namespace tessaly
