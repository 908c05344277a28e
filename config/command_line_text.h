// Texts of the command line and of an export-settings file (field names, sort field,
// filter, password) arrive in the encoding of the user's locale, UTF-8 on most systems;
// table text is Windows-1252 (or the OEM code page). They are converted before anything
// is matched against the table.
#pragma once

#include <string>
#include <string_view>

#include "config/command_line.h"

namespace tessaly {

// The text in the table charset. `localeCodeset` is what nl_langinfo(CODESET) says; text
// in the C locale's "ANSI_X3.4-1968" that is valid UTF-8 is taken as UTF-8. Text that is
// no valid UTF-8 under a UTF-8 locale is taken as table bytes already, and kept.
std::string LocaleTextToTable(std::string_view text, std::string_view localeCodeset, const char* tableCharset);

// Table text (Windows-1252) for a message in the locale's encoding.
std::string TableTextToLocale(std::string_view ansi, std::string_view localeCodeset);

// A message that mixes the program's text and paths (UTF-8) with table text (field names,
// values: Windows-1252) for a UTF-8 terminal: every byte that is not part of a valid UTF-8
// sequence is taken as Windows-1252 and converted. Other locales get TableTextToLocale.
std::string MessageToLocale(std::string_view message, std::string_view localeCodeset);

// Converts the field list, the sort field and the password to Windows-1252, as the grids
// show field names, and the filter to the table's own code page (OEM under /OEM), as its
// values are compared with the table's bytes.
void ConvertCommandLineTexts(ParsedCommandLine& parsed, std::string_view localeCodeset);

}  // namespace tessaly
