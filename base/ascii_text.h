// Small helpers for the 8-bit texts of the settings and export-settings files.
#pragma once

#include <string_view>

namespace tessaly {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kBlanks = " \t\r\f\v";

// The text without leading and trailing blanks (space, tab, CR, form feed, vertical tab).
inline std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace tessaly
