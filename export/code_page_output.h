// The export code pages: how a value is converted, the byte-order mark, the charset names
// the markup formats declare, and a line writer that keeps a whole file in one encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/buffered_file_writer.h"
#include "model/code_page.h"
#include "model/settings.h"

namespace tessaly {

// Code page numbers of the ANSI (Windows-1252) and OEM (CP437) character sets.
inline constexpr int kAnsiCodePageNumber = 1252;
inline constexpr int kOemCodePageNumber = 437;

// One item of the export dialog's "Code page:" list.
struct CodePageChoice {
  ExportCodePage codePage;
  const char* caption;
};

// The "Code page:" list in its order: UTF-8 first, the default on Linux as ANSI is on
// Windows; then ANSI, OEM, EBCDIC, UTF-16 and UTF-8 with a byte-order mark.
const std::array<CodePageChoice, 6>& CodePageChoices();

std::string AnsiToUtf16LE(std::string_view ansi);
std::string AnsiToEbcdic(std::string_view ansi);

// A value's ANSI text in the export code page (ANSI: unchanged).
std::string ConvertToCodePage(std::string_view ansi, ExportCodePage codePage);
// The ANSI text as it reads after conversion to the code page and back: OEM lacks many ANSI
// characters and writes look-alikes ("„" becomes '"'), which escaping must see first.
std::string RepresentableText(std::string_view ansi, ExportCodePage codePage);

// EF BB BF for UTF-8 with byte-order mark, FF FE for UTF-16, nothing for plain UTF-8 and
// the 8-bit code pages.
std::string ByteOrderMark(ExportCodePage codePage);
void WriteBOM(BufferedFileWriter& stream, ExportCodePage codePage);

// "charset=windows-1252", "charset=cp437", "charset=UTF-8" or "charset=UTF-16".
std::string HtmlCharset(ExportCodePage codePage);
// "windows-1252", "cp437", "UTF-8" or "UTF-16".
std::string XmlEncodingName(ExportCodePage codePage);

// One line of an export file, built from the program's own text and from values.
class ExportLine {
 public:
  explicit ExportLine(ExportCodePage codePage) : codePage_(codePage) {}

  // Text of the program itself (markup, separators, qualifiers, numbers): written as it is
  // under the 8-bit code pages and converted under UTF-8 and UTF-16, so the file stays in
  // one encoding.
  ExportLine& Markup(std::string_view ansi);
  // A value: ANSI text converted to the code page.
  ExportLine& Value(std::string_view ansi);
  // Bytes already in the file's encoding.
  ExportLine& Raw(std::string_view bytes);

  const std::string& Bytes() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }

 private:
  ExportCodePage codePage_;
  std::string bytes_;
};

// The output file of a text export: created (replacing an existing file) with the code
// page's byte-order mark unless the format takes none; every line ends with CR LF in the
// file's encoding.
class ExportTextFile {
 public:
  enum class Mark : std::uint8_t { CodePages, None };
  ExportTextFile(const std::string& path, ExportCodePage codePage, Mark mark = Mark::CodePages);

  ExportCodePage CodePage() const { return codePage_; }
  ExportLine Line() const { return ExportLine(codePage_); }
  void WriteLine(const ExportLine& line);
  // A line of the program's own text.
  void WriteLine(std::string_view markup);
  // Writes what is buffered and closes the file; throws when any write failed.
  void Close() { stream_.Close(); }

 private:
  ExportCodePage codePage_;
  BufferedFileWriter stream_;
};

}  // namespace tessaly
