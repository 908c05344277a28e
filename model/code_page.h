// Conversions between the 8-bit code pages of table text and UTF-8. ANSI is Windows-1252
// and OEM is CP437 unless configured otherwise.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

inline constexpr const char* kAnsiCharset = "WINDOWS-1252";
inline constexpr const char* kOemCharset = "CP437";

// Converts between two iconv charsets. Characters the target lacks are transliterated or
// written as "?", and invalid input bytes as "?", so a conversion never stops part-way.
std::string ConvertCharset(std::string_view text, const char* from, const char* to);

inline std::string AnsiToUtf8(std::string_view text) { return ConvertCharset(text, kAnsiCharset, "UTF-8"); }
inline std::string Utf8ToAnsi(std::string_view text) { return ConvertCharset(text, "UTF-8", kAnsiCharset); }
inline std::string OemToAnsi(std::string_view text) { return ConvertCharset(text, kOemCharset, kAnsiCharset); }

}  // namespace tessaly
