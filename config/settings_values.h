// The text forms of the settings file's values: integers, Booleans, character codes, the
// hexadecimal CR LF replacement, scrambled passwords and the grid font description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace tessaly {

// A decimal integer with an optional sign, blanks around it allowed; nullopt when the text
// is anything else or out of range.
std::optional<std::int32_t> ParseSettingsInteger(std::string_view text);
// Non-zero is true; nullopt when the text is not an integer.
std::optional<bool> ParseSettingsBool(std::string_view text);
// A character code 0-255; nullopt otherwise.
std::optional<char> ParseCharCode(std::string_view text);

// "1" or "0".
std::string FormatSettingsBool(bool value);
// The character's code in decimal, 0-255 whatever the signedness of char.
std::string FormatCharCode(char c);

// Each byte as two upper-case hexadecimal digits: CR LF gives "0D0A".
std::string FormatHexBytes(std::string_view bytes);
// The reverse; either case of digit is read. nullopt for an odd length or a non-digit.
std::optional<std::string> ParseHexBytes(std::string_view text);

// A stored password as the file holds it: each character's code with its bits permuted,
// in decimal followed by one blank, the last character first ("ab" gives "196 140 ").
std::string ScramblePassword(std::string_view password);
// The reverse; nullopt when a piece is not a code 0-255.
std::optional<std::string> UnscramblePassword(std::string_view scrambled);

// "name,charset,color,size,style".
std::string FormatGridFont(const GridFont& font);
// The font the text describes, starting from the current one: each field is trimmed, an
// empty or non-numeric field keeps that property, and reading stops at the first missing
// ",". Extra text after the style field is ignored.
GridFont ParseGridFont(std::string_view text, const GridFont& current);

}  // namespace tessaly
