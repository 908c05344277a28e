// Text conversions of the JSON descriptions: JSON strings are UTF-8 and table text is
// Latin-1; bytes may also be given as hex or Base64; dates and times as ISO text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly::fixture::json_text {

// Throws std::invalid_argument for characters beyond U+00FF or malformed UTF-8.
std::string Latin1FromUtf8(std::string_view utf8);
std::string BytesFromHex(std::string_view hex);
std::string BytesFromBase64(std::string_view base64);

// "YYYY-MM-DD" as a day number (0001-01-01 = 1).
std::int32_t ParseDate(std::string_view text);
// "HH:MM:SS" or "HH:MM:SS.mmm" as milliseconds since midnight.
std::int32_t ParseTime(std::string_view text);
// "YYYY-MM-DDTHH:MM:SS[.mmm]" (or a space instead of T) as day number and milliseconds.
struct DateTimeParts {
  std::int32_t day = 0;
  std::int32_t ms = 0;
};
DateTimeParts ParseDateTime(std::string_view text);

}  // namespace tessaly::fixture::json_text
