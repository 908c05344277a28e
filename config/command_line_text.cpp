/*
 * Converts command-line text between the locale's encoding and the table charsets, returning pure
 * ASCII unchanged in every function. UTF-8 and ASCII locales are treated alike; other locales go
 * through ConvertCharset under their codeset name.
 */
#include "config/command_line_text.h"

#include <strings.h>

#include "model/code_page.h"

namespace tessaly {

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Case-insensitive whole-name comparison: the length check keeps a prefix from matching, so
// "utf-8" equals "UTF-8" but "UTF-80" does not.
bool Named(std::string_view codeset, const char* name) {
  return codeset.size() == std::char_traits<char>::length(name) &&
         strncasecmp(codeset.data(), name, codeset.size()) == 0;
}

bool IsUtf8Codeset(std::string_view codeset) { return Named(codeset, "UTF-8") || Named(codeset, "UTF8"); }

// The C and POSIX locales name plain ASCII; a terminal there still sends UTF-8 mostly.
bool IsAsciiCodeset(std::string_view codeset) {
  // An empty codeset counts as ASCII too.
  return codeset.empty() || Named(codeset, "ANSI_X3.4-1968") || Named(codeset, "ASCII") || Named(codeset, "US-ASCII");
}

}  // namespace

std::string LocaleTextToTable(std::string_view text, std::string_view localeCodeset, const char* tableCharset) {
  if (IsAscii(text)) return std::string(text);
  if (IsUtf8Codeset(localeCodeset) || IsAsciiCodeset(localeCodeset)) {
    if (!IsValidUtf8(text)) return std::string(text);
    return ConvertCharset(text, "UTF-8", tableCharset);
  }
  return ConvertCharset(text, std::string(localeCodeset).c_str(), tableCharset);
}

std::string TableTextToLocale(std::string_view ansi, std::string_view localeCodeset) {
  if (IsAscii(ansi)) return std::string(ansi);
  if (IsUtf8Codeset(localeCodeset) || IsAsciiCodeset(localeCodeset)) return AnsiToUtf8(ansi);
  return ConvertCharset(ansi, kAnsiCharset, std::string(localeCodeset).c_str());
}

std::string MessageToLocale(std::string_view message, std::string_view localeCodeset) {
  if (IsAscii(message)) return std::string(message);
  // In other locales, text that is already valid UTF-8 is returned unchanged; only other text is
  // converted as table text.
  if (!IsUtf8Codeset(localeCodeset) && !IsAsciiCodeset(localeCodeset))
    return IsValidUtf8(message) ? std::string(message) : TableTextToLocale(message, localeCodeset);
  std::string out;
  for (std::size_t i = 0; i < message.size();) {
    const auto lead = static_cast<unsigned char>(message[i]);
    // The length comes from the lead byte alone: below 0x80 one, from 0xF0 four, from 0xE0 three,
    // otherwise two; the whole span is then validated.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && i + length <= message.size() && IsValidUtf8(message.substr(i, length))) {
      out.append(message.substr(i, length));
      i += length;
    } else {
      // A byte that starts no valid sequence, such as a lone 0xE9 followed by ASCII, is converted
      // alone as Windows-1252, and the scan moves on by one byte.
      out += lead < 0x80 ? std::string(1, message[i]) : AnsiToUtf8(message.substr(i, 1));
      ++i;
    }
  }
  return out;
}

void ConvertCommandLineTexts(ParsedCommandLine& parsed, std::string_view localeCodeset) {
  StartupRequest& request = parsed.request;
  // Reads the code page set by /OEM or /ANSI, so this must run after ParseCommandLine has applied
  // the switches.
  const char* tableCharset = parsed.switches.codePage == DisplayCodePage::Oem ? kOemCharset : kAnsiCharset;
  request.fieldList = LocaleTextToTable(request.fieldList, localeCodeset, kAnsiCharset);
  request.sort = LocaleTextToTable(request.sort, localeCodeset, kAnsiCharset);
  request.filter = LocaleTextToTable(request.filter, localeCodeset, tableCharset);
  parsed.switches.password = LocaleTextToTable(parsed.switches.password, localeCodeset, kAnsiCharset);
}

}  // namespace tessaly
