// JSON: an array of one object per written row (the title row too), members named by the
// column titles; values are strings, dates in ISO 8601, blobs in Base64, Null is null.
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "export/code_page_output.h"
#include "export/export_rows.h"
#include "export/iso_date.h"
#include "export/markup.h"
#include "export/text_writers.h"
#include "model/data_grid.h"

namespace tessaly {

namespace {

constexpr const char* kRecordNumberName = "RecNo";

std::string UnicodeEscape(char32_t cp) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(cp));
  return text;
}

// A JSON string's content with JSON's own escapes: quote and backslash escaped, control
// characters as \u escapes, and under the 8-bit ANSI and OEM code pages every other
// character too, so the file is plain ASCII and parses whatever the table holds.
void AppendJsonText(ExportLine& line, const std::string& ansi, ExportCodePage codePage) {
  const bool asciiOnly = codePage == ExportCodePage::Ansi || codePage == ExportCodePage::Oem;
  std::string out;
  out.reserve(ansi.size());
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || (asciiOnly && byte >= 0x80)) {
      out += UnicodeEscape(AnsiCodePoint(byte));
    } else {
      out += c;
    }
  }
  line.Value(out);
}

// The member name of the record number: "RecNo", or "RecNo_2", "RecNo_3" ... when a column
// title is already that name, since a parser keeps only one of two equal names.
std::string RecordNumberName(const ExportHost& host, const GridModel& grid, const std::vector<std::int32_t>& columns) {
  auto taken = [&](const std::string& name) {
    for (const std::int32_t column : columns)
      if (!IsRecordNumberColumn(grid, column) && host.ExportText(grid, column, 0) == name) return true;
    return false;
  };
  std::string name = kRecordNumberName;
  for (int suffix = 2; taken(name); ++suffix) name = std::string(kRecordNumberName) + "_" + std::to_string(suffix);
  return name;
}

bool IsMemoColumn(const ExportHost& host, std::int32_t column) {
  const FieldDefinition* def = host.FieldOfColumn(column);
  return def != nullptr && BlobMarker(def->subType, false) == "[MEMO]";
}

class JsonRowWriter {
 public:
  JsonRowWriter(const ExportHost& host, const GridModel& grid, std::vector<std::int32_t> columns)
      : host_(host),
        grid_(grid),
        columns_(std::move(columns)),
        codePage_(host.CodePage()),
        recordNumberName_(RecordNumberName(host, grid, columns_)) {}

  ExportLine Row(std::int32_t row) const {
    ExportLine line(codePage_);
    line.Markup("  {");
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      if (k > 0) line.Markup(",");
      line.Markup(" \"");
      AppendName(line, columns_[k]);
      line.Markup("\": ");
      if (row > 0 && DataColumn(columns_[k]) && host_.IsNullCell(columns_[k], row)) {
        // Null is JSON's null; an empty value stays an empty string.
        line.Markup("null");
      } else {
        line.Markup("\"");
        AppendValue(line, columns_[k], row);
        line.Markup("\"");
      }
    }
    line.Markup(" }");
    return line;
  }

 private:
  // Field tests by column number apply to the data grid only: the other grids hold texts.
  bool DataColumn(std::int32_t column) const { return grid_.Kind() == GridKind::Data && column > 0; }

  void AppendName(ExportLine& line, std::int32_t column) const {
    if (IsRecordNumberColumn(grid_, column)) {
      line.Markup(recordNumberName_);
      return;
    }
    AppendJsonText(line, RepresentableText(host_.ExportText(grid_, column, 0), codePage_), codePage_);
  }

  void AppendValue(ExportLine& line, std::int32_t column, std::int32_t row) const {
    if (IsRecordNumberColumn(grid_, column)) {
      line.Markup(std::to_string(row));
      return;
    }
    const std::string text = host_.ExportText(grid_, column, row);
    if (row > 0 && DataColumn(column) && host_.IsDateColumn(column) && !text.empty()) {
      line.Markup(IsoDate(text, column, row));
    } else if (row > 0 && DataColumn(column) && host_.IsBlobColumn(column)) {
      // Binary blobs are bytes, not text of a code page: they are encoded unconverted.
      line.Markup(Base64Encode(IsMemoColumn(host_, column) ? ConvertToCodePage(text, codePage_) : text));
    } else {
      AppendJsonText(line, RepresentableText(text, codePage_), codePage_);
    }
  }

  std::string IsoDate(const std::string& text, std::int32_t column, std::int32_t row) const {
    const std::optional<DateTimeParts> parts = ReadDateTimeText(text, host_.RegionalSettings());
    if (!parts)
      throw std::runtime_error("The text \"" + text + "\" in row " + std::to_string(row) + ", column " +
                               std::to_string(column) + " (" + host_.ExportText(grid_, column, 0) +
                               ") cannot be read as a date.");
    return IsoDateTime(PartsForField(*parts, host_.FieldOfColumn(column)->fieldType));
  }

  const ExportHost& host_;
  const GridModel& grid_;
  std::vector<std::int32_t> columns_;
  ExportCodePage codePage_;
  std::string recordNumberName_;
};

}  // namespace

void ExportToJSON(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  // A JSON text never starts with a byte-order mark: parsers refuse it (RFC 8259).
  ExportTextFile file(job.fileName, host.CodePage(), ExportTextFile::Mark::None);
  file.WriteLine("[");
  const JsonRowWriter writer(host, grid, ExportedColumns(host, grid, job.colList));
  // Each object waits for the next one: only then is it known not to be the last.
  std::optional<ExportLine> pending;
  ForEachExportedRow(host, SelectRows(host, grid, job), job.rowExpression, [&](std::int32_t row) {
    ExportLine line = writer.Row(row);
    if (pending) file.WriteLine(pending->Markup(","));
    pending = std::move(line);
    return true;
  });
  if (pending) file.WriteLine(*pending);
  file.WriteLine("]");
  file.Close();
}

}  // namespace tessaly
