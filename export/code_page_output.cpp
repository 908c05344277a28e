/*
 * Turns ANSI text into the bytes of the chosen export code page and writes it line by line.
 * ExportLine gathers a line: values are always converted, while markup is converted only for the
 * Unicode pages. ExportTextFile writes the byte-order mark when it opens and ends each line with a
 * CR LF as wide as the page's characters.
 */
#include "export/code_page_output.h"

#include <array>

#include "model/code_page.h"

namespace tessaly {

namespace {

// EBCDIC codes of the bytes 20 to 7F; 00 to 1F stay, 80 to FF all become 4B.
constexpr std::array<unsigned char, 96> kEbcdic = {
    0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,  // 20
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,  // 30
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,  // 40
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xAD, 0xE0, 0xBD, 0x5F, 0x6D,  // 50
    0x7D, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,  // 60
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x6A, 0xD0, 0xA1, 0x4B,  // 70
};

// Lets pure ASCII texts skip the OEM charset conversion.
bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

const std::array<CodePageChoice, 6>& CodePageChoices() {
  static constexpr std::array<CodePageChoice, 6> kChoices = {{
      {ExportCodePage::Utf8, "UTF-8 (default on Linux)"},
      {ExportCodePage::Ansi, "ANSI (default in MS Windows)"},
      {ExportCodePage::Oem, "ASCII (MS DOS)"},
      {ExportCodePage::Ebcdic, "EBCDIC (IBM mainframe)"},
      {ExportCodePage::Utf16LE, "UTF-16 (little endian)"},
      {ExportCodePage::Utf8Bom, "UTF-8 with byte-order mark"},
  }};
  return kChoices;
}

std::string AnsiToUtf16LE(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (const char c : ansi) {
    // Each ANSI byte becomes one 16-bit unit, low byte first, keeping only the low 16 bits of the
    // code point: 0x41 gives 41 00.
    const char32_t cp = AnsiCodePoint(static_cast<unsigned char>(c));
    out += static_cast<char>(cp & 0xFF);
    out += static_cast<char>(cp >> 8);
  }
  return out;
}

std::string AnsiToEbcdic(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80)
      c = static_cast<char>(0x4B);
    else if (byte >= 0x20)
      c = static_cast<char>(kEbcdic[byte - 0x20]);
  }
  return out;
}

std::string ConvertToCodePage(std::string_view ansi, ExportCodePage codePage) {
  switch (codePage) {
    case ExportCodePage::Ansi: return std::string(ansi);
    case ExportCodePage::Oem:
      return IsAscii(ansi) ? std::string(ansi) : ConvertCharset(ansi, kAnsiCharset, kOemCharset);
    case ExportCodePage::Ebcdic: return AnsiToEbcdic(ansi);
    case ExportCodePage::Utf8:
    case ExportCodePage::Utf8Bom: return AnsiToUtf8(ansi);
    case ExportCodePage::Utf16LE: return AnsiToUtf16LE(ansi);
  }
  // Reached only for a value outside the enumerators.
  return std::string(ansi);
}

// Converting to OEM and back shows the text as the OEM file will hold it; other pages keep the
// text unchanged.
std::string RepresentableText(std::string_view ansi, ExportCodePage codePage) {
  if (codePage != ExportCodePage::Oem || IsAscii(ansi)) return std::string(ansi);
  return OemToAnsi(ConvertCharset(ansi, kAnsiCharset, kOemCharset));
}

std::string ByteOrderMark(ExportCodePage codePage) {
  // Plain UTF-8 gets no mark.
  if (codePage == ExportCodePage::Utf8Bom) return "\xEF\xBB\xBF";
  if (codePage == ExportCodePage::Utf16LE) return "\xFF\xFE";
  return {};
}

void WriteBOM(BufferedFileWriter& stream, ExportCodePage codePage) {
  const std::string mark = ByteOrderMark(codePage);
  if (!mark.empty()) stream.Write(mark);
}

std::string HtmlCharset(ExportCodePage codePage) { return "charset=" + XmlEncodingName(codePage); }

std::string XmlEncodingName(ExportCodePage codePage) {
  switch (codePage) {
    case ExportCodePage::Oem: return "cp" + std::to_string(kOemCodePageNumber);
    case ExportCodePage::Utf8:
    case ExportCodePage::Utf8Bom: return "UTF-8";
    case ExportCodePage::Utf16LE: return "UTF-16";
    case ExportCodePage::Ansi:
    case ExportCodePage::Ebcdic: break;
  }
  return "windows-" + std::to_string(kAnsiCodePageNumber);
}

ExportLine& ExportLine::Markup(std::string_view ansi) {
  // For single-byte pages markup passes as it is and only values are converted. For UTF-8 and
  // UTF-16 markup is converted too, so the whole line has one encoding.
  if (codePage_ == ExportCodePage::Utf8 || codePage_ == ExportCodePage::Utf8Bom || codePage_ == ExportCodePage::Utf16LE)
    bytes_ += ConvertToCodePage(ansi, codePage_);
  else
    bytes_ += ansi;
  return *this;
}

ExportLine& ExportLine::Value(std::string_view ansi) {
  bytes_ += ConvertToCodePage(ansi, codePage_);
  return *this;
}

ExportLine& ExportLine::Raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

ExportTextFile::ExportTextFile(const std::string& path, ExportCodePage codePage, Mark mark)
    : codePage_(codePage), stream_(path) {
  // The mark has to come before any line.
  if (mark == Mark::CodePages) WriteBOM(stream_, codePage_);
}

void ExportTextFile::WriteLine(const ExportLine& line) {
  // UTF-16 lines need a 2-byte CR and LF, which BufferedFileWriter::WriteLine cannot add, so the
  // line end is written here.
  if (codePage_ != ExportCodePage::Utf16LE) {
    stream_.WriteLine(line.Bytes());
    return;
  }
  stream_.Write(line.Bytes());
  stream_.Write(std::string_view("\r\0\n\0", 4));
}

void ExportTextFile::WriteLine(std::string_view markup) { WriteLine(Line().Markup(markup)); }

}  // namespace tessaly
