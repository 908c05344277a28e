// Reading the number a numeric cell text shows (the locale's decimal separator, an
// optional exponent) back for the binary formats that store numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/locale.h"

namespace tessaly {

// The text with the decimal separator replaced by "." and surrounding blanks removed.
std::string NumberTextWithPoint(std::string_view text, const Locale& locale);

// The finite number the text shows; nothing for any other text (empty, "#error#", bytes).
std::optional<double> ParseCellNumber(std::string_view text, const Locale& locale);

// True when the text is an optional "-" followed by digits only.
bool IsIntegerText(std::string_view text);

}  // namespace tessaly
