// Conversions between the 8-bit code pages of table text and UTF-8. ANSI is Windows-1252
// and OEM is CP437. Windows-1252 leaves the bytes 81, 8D, 8F, 90 and 9D unassigned; every
// conversion maps them to U+0081, U+008D, U+008F, U+0090 and U+009D and back, as Windows
// does, so no table text is lost or stops a conversion.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

inline constexpr const char* kAnsiCharset = "WINDOWS-1252";
inline constexpr const char* kOemCharset = "CP437";

// Unicode code point of a Windows-1252 byte.
char32_t AnsiCodePoint(unsigned char byte);

// Converts between two iconv charsets. Characters the target lacks are transliterated or
// written as "?", and invalid input bytes as "?", so a conversion never stops part-way.
std::string ConvertCharset(std::string_view text, const char* from, const char* to);

std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
inline std::string OemToAnsi(std::string_view text) { return ConvertCharset(text, kOemCharset, kAnsiCharset); }

// The text is valid UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view text);

}  // namespace tessaly
