// ASCII text helpers shared by every layer. The table's texts are 8-bit code-page texts, so
// case and blanks are ASCII-only here: bytes from 0x80 up are never changed.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tessaly {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The blanks of settings and export-settings lines.
inline constexpr std::string_view kBlanks = " \t\r\f\v";

// The text without leading and trailing blanks (space, tab, CR, form feed, vertical tab).
inline std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The text without leading (left) and trailing (right) spaces and control characters:
// every byte up to 32, as the expression functions and field lists trim.
inline std::string_view TrimSpacesAndControls(std::string_view text, bool left = true, bool right = true) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (left)
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  if (right)
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

inline constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace tessaly
