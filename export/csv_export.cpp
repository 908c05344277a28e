// Delimited text: one line per row, the delimiter between values, text qualified.
#include "export/code_page_output.h"
#include "export/export_rows.h"
#include "export/text_writers.h"

namespace tessaly {

namespace {

std::string DoubledQualifiers(const std::string& value, char qualifier) {
  std::string out;
  out.reserve(value.size() + 2);
  for (const char c : value) {
    out += c;
    if (c == qualifier) out += c;
  }
  return out;
}

// A number as the cell text writes it: a sign, digits, the locale's decimal separator and
// an exponent. Nothing else of a numeric column (raw bytes, "#error#") may go bare, or a
// line feed or delimiter inside it would split the record.
bool IsNumberText(const std::string& text, char decimalSeparator) {
  std::size_t at = 0;
  auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (!digits()) return false;
  if (at < text.size() && text[at] == decimalSeparator) {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && text[at] == 'E') {
    ++at;
    if (at < text.size() && text[at] == '-') ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

// A data row's number is written bare unless it holds the delimiter; titles, texts and
// whatever else is no number are qualified.
void AppendValue(ExportLine& line, const ExportHost& host, const GridModel& grid, std::int32_t column, std::int32_t row,
                 std::string value) {
  if (value.empty()) return;
  const char qualifier = host.Config().csvSeparator;
  const char delimiter = host.Config().csvDelimiter;
  if (qualifier == 0) {
    line.Value(value);
    return;
  }
  const bool bareNumber = row > 0 && grid.Kind() == GridKind::Data && host.IsNumericColumn(column) &&
                          IsNumberText(value, host.RegionalSettings().decimalSeparator) &&
                          (delimiter == 0 || value.find(delimiter) == std::string::npos);
  value = DoubledQualifiers(value, qualifier);
  if (bareNumber) {
    line.Value(value);
    return;
  }
  const std::string q(1, qualifier);
  line.Markup(q).Value(value).Markup(q);
}

}  // namespace

void ExportToCSV(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  const ExportCodePage codePage = host.CodePage();
  ExportTextFile file(job.fileName, codePage);
  if (host.Config().addHeaderToExport) file.WriteLine(host.Config().headerToExport);
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  const char delimiter = host.Config().csvDelimiter;
  ForEachExportedRow(host, SelectRows(host, grid, job), job.rowExpression, [&](std::int32_t row) {
    ExportLine line = file.Line();
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k > 0 && delimiter != 0) line.Markup(std::string(1, delimiter));
      const std::int32_t column = columns[k];
      AppendValue(line, host, grid, column, row, RepresentableText(ExportCellText(host, grid, column, row), codePage));
    }
    file.WriteLine(line);
    return true;
  });
  file.Close();
}

}  // namespace tessaly
