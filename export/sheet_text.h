// Texts of the XML spreadsheet formats: cell texts escaped as their readers expect, cut to
// what a cell holds, and the worksheet's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

// The most characters a cell of Excel's XML formats holds.
inline constexpr std::size_t kSheetCellCharacters = 32767;

// An ANSI cell text for an XLSX shared string, in UTF-8: cut to kSheetCellCharacters,
// markup characters escaped, CR as a character reference, the control characters XML
// cannot hold as "_xHHHH_" (and a literal "_x" of that form as "_x005F_"), as Office Open
// XML readers decode them.
std::string XlsxCellText(std::string_view ansi);

// An ANSI cell text for an Excel 2003 XML Data element, in UTF-8: cut to
// kSheetCellCharacters, markup characters escaped, CR and LF as character references, the
// control characters XML cannot hold as "%" and two hexadecimal digits.
std::string ExcelXmlCellText(std::string_view ansi);

// The worksheet's name from the output file's name: the name without folder and extension,
// the characters a sheet name cannot hold ([]:*?/\) as "_", at most 31 characters,
// "Sheet1" when nothing is left; escaped for an XML attribute.
std::string WorksheetName(const std::string& fileName);

// Spreadsheet column letters of a one-based column number: 1 is "A", 27 is "AA".
std::string ColumnLetters(std::int32_t oneBasedColumn);

}  // namespace tessaly
