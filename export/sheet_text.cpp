/*
 * Turns ANSI cell texts into the UTF-8 strings stored by the two XML spreadsheet formats, and
 * builds the worksheet name and the column letters. Both cell escapers first cut the text to
 * kSheetCellCharacters. They then escape it byte by byte into an ANSI buffer, using the shared
 * markup escape plus their own format's escapes for CR, LF and controls. Only after that is the
 * whole buffer converted to UTF-8.
 */
#include "export/sheet_text.h"
#include "model/code_page.h"

#include <filesystem>

#include "export/code_page_output.h"

namespace tessaly {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Tab, LF and CR are the only characters below 0x20 that XML 1.0 allows; every other one needs a
// format-specific escape.
bool IsXmlControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Appends the entity for &, <, > or " and returns true; for any other character it appends
// nothing, and the caller writes the character or its own escape.
bool AppendMarkupEscape(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; return true;
    case '<': out += "&lt;"; return true;
    case '>': out += "&gt;"; return true;
    case '"': out += "&quot;"; return true;
    default: return false;
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_x" + four hexadecimal digits + "_" at `at`: what an XLSX reader would decode.
bool LooksLikeXlsxEscape(std::string_view text, std::size_t at) {
  // The size test runs first, so text[at + 6] is only read when seven bytes remain; callers pass
  // at below text.size(), so the subtraction cannot wrap.
  if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!IsHex(text[i])) return false;
  return true;
}

// The cut counts bytes of the ANSI text before escaping, so the escaped result can be longer than
// kSheetCellCharacters.
std::string_view CutToCell(std::string_view ansi) {
  return ansi.substr(0, std::min(ansi.size(), kSheetCellCharacters));
}

// Cuts UTF-8 text to at most `characters` characters.
std::string CutUtf8(const std::string& text, std::size_t characters) {
  // A byte not of the form 10xxxxxx starts a character, and the text is cut before the start
  // numbered characters + 1. E.g. "Müller" with 2: starts at bytes 0, 1 and 3 see counts 0, 1 and
  // 2, so the cut at byte 3 keeps "Mü".
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string XlsxCellText(std::string_view ansi) {
  const std::string_view text = CutToCell(ansi);
  std::string escaped;
  escaped.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (AppendMarkupEscape(escaped, text[i])) continue;
    if (c == '\r') {
      escaped += "&#13;";  // a reference, or XML readers turn CR LF into LF
    } else if (IsXmlControl(c)) {
      // A control byte c becomes "_x00HH_", e.g. 0x01 gives "_x0001_"; below 0x20 the first digit
      // is 0 or 1.
      escaped += "_x00";
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
      escaped += '_';
    } else if (LooksLikeXlsxEscape(text, i)) {
      escaped += "_x005F_";
    } else {
      escaped += text[i];
    }
  }
  return AnsiToUtf8(escaped);
}

std::string ExcelXmlCellText(std::string_view ansi) {
  const std::string_view text = CutToCell(ansi);
  std::string escaped;
  escaped.reserve(text.size() + 16);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (AppendMarkupEscape(escaped, ch)) continue;
    // Unlike XLSX, LF is also a reference here, and a control byte becomes "%" and two digits,
    // e.g. 0x1B gives "%1B".
    if (c == '\r')
      escaped += "&#13;";
    else if (c == '\n')
      escaped += "&#10;";
    else if (IsXmlControl(c)) {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    } else {
      escaped += ch;
    }
  }
  return AnsiToUtf8(escaped);
}

std::string WorksheetName(const std::string& fileName) {
  // stem() drops the folder and the last extension only, e.g. "out/Sales.v2.xlsx" gives
  // "Sales.v2".
  std::string name = std::filesystem::path(fileName).stem().string();
  for (char& c : name)
    if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20) c = '_';
  // An apostrophe may neither start nor end a sheet name; the back is checked after the
  // 31-character cut because the cut can leave a new last character.
  if (!name.empty() && name.front() == '\'') name.front() = '_';
  name = CutUtf8(name, 31);
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  // Escaping comes last, so the 31-character cut counts the name's own characters and not entity
  // text.
  if (name.empty()) name = "Sheet1";
  std::string escaped;
  for (char c : name)
    if (!AppendMarkupEscape(escaped, c)) escaped += c;
  return escaped;
}

std::string ColumnLetters(std::int32_t oneBasedColumn) {
  std::string letters;
  // Bijective base 26: (n - 1) % 26 picks the letter, (n - 1) / 26 the rest. E.g. 28 gives 'B',
  // then n = 1 gives 'A', reversed "AB". A column of 0 or less gives an empty string.
  for (std::int64_t n = oneBasedColumn; n > 0; n = (n - 1) / 26) letters += static_cast<char>('A' + (n - 1) % 26);
  return {letters.rbegin(), letters.rend()};
}

}  // namespace tessaly
