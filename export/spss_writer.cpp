/*
 * Writes the exported grid columns and rows as an SPSS system file. SpssDictionary builds the
 * header, one variable record per variable with continuation records for extra segments, then the
 * extension records and the dictionary end. WriteSpssFile writes that first, with the case count
 * still -1. Each exported data row then passes its cells through WriteValue, which feeds numbers,
 * date or time seconds, or code-page text into the SpssCaseCompressor. Once the rows are done, the
 * compressor is finished, its last output is written, and the real case count is patched into the
 * header at kSpssCaseCountOffset.
 */
#include "export/spss_writer.h"

#include <cfloat>
#include <cmath>
#include <ctime>

#include "export/binary_bytes.h"
#include "export/binary_exports.h"
#include "export/buffered_file_writer.h"
#include "export/cell_number.h"
#include "export/code_page_output.h"
#include "export/export_rows.h"
#include "export/iso_date.h"
#include "export/spss_cases.h"
#include "model/settings.h"

namespace tessaly {

namespace {

// Indexed by tm_mon (0 to 11) to give the three-letter month of the header's creation date.
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

void Int(std::string& out, std::int32_t value) { AppendLittleEndian(out, value); }

// The field sizes put the case count (the -1) at byte 80: 4 bytes for "$FL2", 60 for the product
// text, then four 4-byte integers. kSpssCaseCountOffset depends on this layout.
std::string FileHeader(const std::vector<SpssVariable>& variables) {
  std::string out = "$FL2";
  out += FixedWidth(std::string("@(#) SPSS DATA FILE ") + kApplicationTitle + " " + kProductWebAddress, 60);
  Int(out, 2);
  std::int32_t segments = 0;
  for (const SpssVariable& v : variables) segments += v.Segments();
  Int(out, segments);
  Int(out, 1);   // compressed
  Int(out, 0);   // no weight variable
  Int(out, -1);  // cases: set when they are written
  AppendDouble(out, 100.0);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The date is a two-digit day, month name and two-digit year, 9 characters in all. The time is
  // HH:MM:SS, 8 characters. The 64 spaces and 3 NUL bytes then fill out the header.
  out += ZeroPadded(local.tm_mday, 2) + " " + kMonths[local.tm_mon] + " " + ZeroPadded(local.tm_year % 100, 2);
  out += ZeroPadded(local.tm_hour, 2) + ":" + ZeroPadded(local.tm_min, 2) + ":" + ZeroPadded(local.tm_sec, 2);
  out += std::string(64, ' ');
  out.append(3, '\0');
  return out;
}

std::string VariableRecords(const SpssVariable& v) {
  std::string out;
  Int(out, 2);
  Int(out, v.width);
  // This is the has-label flag. When it is set, the label length and the label text follow the
  // name, padded to a multiple of 4; for example, a 5-byte label takes 8 bytes.
  Int(out, v.label.empty() ? 0 : 1);
  Int(out, 0);
  Int(out, v.Format());
  Int(out, v.Format());
  out += FixedWidth(v.name, 8);
  if (!v.label.empty()) {
    Int(out, static_cast<std::int32_t>(v.label.size()));
    out += FixedWidth(v.label, (v.label.size() + 3) / 4 * 4);
  }
  // Each segment past the first gets its own continuation record, with width -1 and a blank name.
  for (std::int32_t s = 1; s < v.Segments(); ++s) {
    Int(out, 2);
    Int(out, -1);
    Int(out, 0);
    Int(out, 0);
    Int(out, v.width << 8);
    Int(out, v.width << 8);
    out += "        ";
  }
  return out;
}

std::string ExtensionHeader(std::int32_t subtype, std::int32_t size, std::int32_t count) {
  std::string out;
  Int(out, 7);
  Int(out, subtype);
  Int(out, size);
  Int(out, count);
  return out;
}

std::string EncodingName(std::int32_t characterCode) {
  return characterCode == kOemCodePageNumber ? "IBM437" : "windows-1252";
}

std::optional<double> DateValue(const std::string& text, const Locale& locale, SpssValueKind kind) {
  const auto parts = ReadDateTimeText(text, locale);
  if (!parts) return std::nullopt;
  // Seconds since midnight; for example, 01:02:03.500 gives 3723.5. A Time variable stores this
  // value alone.
  const double time =
      parts->time.hour * 3600.0 + parts->time.minute * 60.0 + parts->time.second + parts->time.millisecond / 1000.0;
  if (kind == SpssValueKind::Time) return time;
  // SPSS counts from the start of the Gregorian calendar and shows no earlier day.
  const double day = SpssSecondsOfDay(parts->date.year, parts->date.month, parts->date.day);
  if (day < 86400.0) return std::nullopt;
  return kind == SpssValueKind::DateTime ? day + time : day;
}

// The lowest double is SPSS's system-missing value, so a number can never be it: such a
// value stops the export when BreakExportOnException asks so, else it is written missing.
std::optional<double> NumberValue(const std::string& text, const ExportHost& host, const SpssVariable& v,
                                  std::int32_t row) {
  const std::optional<double> value = ParseCellNumber(text, host.RegionalSettings());
  if (!value || *value != -DBL_MAX) return value;
  if (host.Config().breakExportOnException)
    throw std::runtime_error("Record " + std::to_string(row) + ", variable " + v.name + ": " + text +
                             " is the system-missing value of SPSS and cannot be written as a number.");
  return std::nullopt;
}

void WriteValue(SpssCaseCompressor& cases, const SpssVariable& v, const std::string& text, const ExportHost& host,
                ExportCodePage codePage, std::int32_t row) {
  switch (v.kind) {
    case SpssValueKind::Number: return cases.Number(NumberValue(text, host, v, row));
    case SpssValueKind::Date:
    case SpssValueKind::Time:
    case SpssValueKind::DateTime: return cases.Number(DateValue(text, host.RegionalSettings(), v.kind));
    case SpssValueKind::Text: break;
  }
  // At most the variable's width: a value longer than 255 bytes is cut.
  const auto width = static_cast<std::size_t>(v.width);
  if (codePage == ExportCodePage::Ansi) return cases.Text(std::string_view(text).substr(0, width), v.Segments());
  // The text is converted first and cut afterwards, so the width limit counts bytes in the target
  // code page.
  const std::string bytes = ConvertToCodePage(text, codePage);
  cases.Text(std::string_view(bytes).substr(0, width), v.Segments());
}

}  // namespace

std::string SpssDictionary(const std::vector<SpssVariable>& variables, std::int32_t characterCode) {
  std::string out = FileHeader(variables);
  for (const SpssVariable& v : variables) out += VariableRecords(v);
  out += ExtensionHeader(3, 4, 8);
  // The extension header above declares 8 elements of 4 bytes, which matches these eight integers;
  // the character code comes last.
  for (const std::int32_t value : {7, 5, 0, 720, 1, 1, 2, characterCode}) Int(out, value);
  out += ExtensionHeader(4, 8, 3);
  // These are the three doubles the header above declares. The first is the system-missing value
  // that NumberValue keeps numbers from reaching.
  AppendDouble(out, -DBL_MAX);
  AppendDouble(out, DBL_MAX);
  AppendDouble(out, std::nextafter(-DBL_MAX, 0.0));
  const std::string encoding = EncodingName(characterCode);
  out += ExtensionHeader(20, 1, static_cast<std::int32_t>(encoding.size()));
  out += encoding;
  Int(out, 999);
  Int(out, 0);
  return out;
}

void WriteSpssFile(const ExportHost& host, const GridModel& grid, const ExportJob& job) {
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  // This is thrown before the file writer is created, so no file is opened for an empty column
  // choice.
  if (columns.empty()) throw std::runtime_error("An SPSS file needs at least one variable; no column is chosen.");
  const std::vector<SpssVariable> variables = SpssVariablesOf(host, grid, columns);
  // Every code page other than OEM, the UTF-8 ones included, is written as ANSI.
  const ExportCodePage codePage = host.CodePage() == ExportCodePage::Oem ? ExportCodePage::Oem : ExportCodePage::Ansi;
  BufferedFileWriter file(job.fileName);
  file.Write(SpssDictionary(variables, codePage == ExportCodePage::Oem ? kOemCodePageNumber : kAnsiCodePageNumber));

  SpssCaseCompressor cases;
  std::int32_t written = 0;
  RowRange range = SelectRows(host, grid, job);
  range.titleRow = false;
  ForEachExportedRow(host, range, job.rowExpression, [&](std::int32_t row) {
    for (std::size_t k = 0; k < columns.size(); ++k)
      WriteValue(cases, variables[k], ExportCellText(host, grid, columns[k], row), host, codePage, row);
    ++written;
    // The compressed output goes to the file in pieces once it reaches the writer's capacity,
    // rather than being held for the whole table.
    if (cases.Output().size() >= BufferedFileWriter::kCapacity) {
      file.Write(cases.Output());
      cases.Output().clear();
    }
    return true;
  });
  // Finish runs before the last write so that whatever it adds to Output reaches the file. Only
  // after that is the header patched.
  cases.Finish();
  file.Write(cases.Output());
  // written counts every row the callback ran for, and it replaces the -1 written in the header.
  file.WriteAt(kSpssCaseCountOffset, LittleEndian32(written));
  file.Close();
}

void ExportToSPSS(ExportHost& host, const ExportJob& job, const GridModel& grid) { WriteSpssFile(host, grid, job); }

}  // namespace tessaly
