/*
 * Converts numeric cell texts shown with the locale's decimal separator into point form and into
 * doubles, and recognises plain integer texts.
 */
#include "export/cell_number.h"

#include <charconv>
#include <cmath>

#include "base/ascii_text.h"

namespace tessaly {

std::string NumberTextWithPoint(std::string_view text, const Locale& locale) {
  std::string out(TrimBlanks(text));
  for (char& c : out)
    if (c == locale.decimalSeparator) c = '.';
  return out;
}

std::optional<double> ParseCellNumber(std::string_view text, const Locale& locale) {
  // Copied into a buffer of the stack: called for every number of large exports.
  const std::string_view trimmed = TrimBlanks(text);
  char plain[64];
  if (trimmed.empty() || trimmed.size() > sizeof plain) return std::nullopt;
  // Texts over 64 bytes give nothing. With ',' as the separator, "1,5" becomes "1.5".
  for (std::size_t i = 0; i < trimmed.size(); ++i) plain[i] = trimmed[i] == locale.decimalSeparator ? '.' : trimmed[i];
  const char* begin = plain;
  const char* end = begin + trimmed.size();
  // from_chars accepts a leading '-' but not '+', so a '+' is stepped over.
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  // Trailing characters and non-finite results are refused: "1.5x" and "inf" give nothing.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsIntegerText(std::string_view text) {
  // A lone "-" leaves an empty text, which is false.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace tessaly
