// HTML: one table, the title row bold and centred, pictures of blob fields saved beside
// the file and shown as images.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/ascii_text.h"
#include "export/code_page_output.h"
#include "export/export_rows.h"
#include "export/markup.h"
#include "export/picture.h"
#include "export/text_writers.h"
#include "model/settings.h"
#include "model/table_document.h"

namespace tessaly {

namespace {

bool IsBlobMarker(std::string text) {
  // Only short texts can be markers, so anything of 10 characters or more is rejected before
  // upper-casing. The comparison therefore ignores case.
  if (text.size() >= 10) return false;
  text = AsciiUpper(text);
  return text == "[BLOB]" || text == "[MEMO]" || text == "[FMTMEMO]" || text == "[OLE]" || text == "[GRAPHIC]";
}

// The blob's stored bytes, not its cell text (which the CR LF option may have changed).
std::string BlobBytes(const ExportHost& host, const DataGridModel& grid, std::int32_t column, std::int32_t row) {
  const std::int32_t field = grid.FieldNumberOfColumn(column);
  // Grid rows are 1-based with row 0 as the title, and field numbers are 1-based too, so both
  // shift down by one for the page. A missing row or field gives no bytes, as does any value that
  // is not a string.
  if (field < 1 || !host.Table().Page().rows.HasRow(row - 1)) return {};
  const Variant value = host.Table().Page().rows.GetCellValue(field - 1, row - 1);
  return value.Kind() == VariantKind::String ? value.AsString() : std::string();
}

// The picture of a data cell of a blob column, saved beside the export file; nothing
// when the blob holds none.
std::optional<SavedPicture> PictureOfCell(const ExportHost& host, const GridModel& grid, const std::string& fileName,
                                          std::int32_t column, std::int32_t row, const TableFileGuard& guard) {
  const auto* data = dynamic_cast<const DataGridModel*>(&grid);
  // Only data-grid cells below the title that sit in a blob column and still show a marker text
  // can carry a picture.
  if (data == nullptr || row == 0 || !host.IsBlobColumn(column) || !IsBlobMarker(grid.CellText(column, row, false)))
    return std::nullopt;
  const std::string bytes = BlobBytes(host, *data, column, row);
  if (bytes.empty()) return std::nullopt;
  // Pictures go into the export file's folder. The name is made absolute first, so a relative file
  // name resolves against the current directory.
  const std::filesystem::path folder = std::filesystem::absolute(fileName).parent_path();
  return SavePicture(bytes, folder, row, column, host.Config().pictureFormat, &guard);
}

const char* AlignmentAttribute(CellAlignment alignment) {
  switch (alignment) {
    case CellAlignment::Right: return " align=\"right\"";
    case CellAlignment::Centre: return " align=\"center\"";
    case CellAlignment::Left: break;
  }
  return "";
}

// Escaped before conversion, so entities and code page agree; control characters become
// character references.
std::string HtmlText(const std::string& text, ExportCodePage codePage) {
  return HtmlControlReferences(EscapeMarkup(RepresentableText(text, codePage)));
}

ExportLine CellLine(const ExportHost& host, const GridModel& grid, const ExportJob& job, std::int32_t column,
                    std::int32_t row, const TableFileGuard& guard) {
  const ExportCodePage codePage = host.CodePage();
  ExportLine line(codePage);
  // A picture cell keeps the cell's alignment but writes no text. Its path goes in escaped, with
  // width and height from the saved picture's info.
  if (const std::optional<SavedPicture> picture = PictureOfCell(host, grid, job.fileName, column, row, guard)) {
    return line.Markup("    <td")
        .Markup(AlignmentAttribute(host.AlignmentOf(grid, column, row)))
        .Markup(">")
        .Markup("<img src=\"")
        .Markup(EscapeMarkup(picture->path.string()))
        .Markup("\" width=\"" + std::to_string(picture->info.width) + "\" height=\"" +
                std::to_string(picture->info.height) + "\">")
        .Markup("</td>");
  }
  // ExportCellText supplies "#" and the row numbers for the record-number column, so those cells
  // skip the host's trimming.
  const std::string text = ExportCellText(host, grid, column, row);
  // Without a semicolon, as the format has always been written.
  if (text.empty()) return line.Markup("    <td>&nbsp</td>");
  // Title cells ignore the host's alignment and are always centred and bold.
  if (row == 0) return line.Markup("    <td align=\"center\"><b>").Value(HtmlText(text, codePage)).Markup("</b></td>");
  return line.Markup("    <td")
      .Markup(AlignmentAttribute(host.AlignmentOf(grid, column, row)))
      .Markup(">")
      .Value(HtmlText(text, codePage))
      .Markup("</td>");
}

}  // namespace

void ExportToHTML(ExportHost& host, const ExportJob& job, const GridModel& grid) {
  const ExportCodePage codePage = host.CodePage();
  ExportTextFile file(job.fileName, codePage);
  file.WriteLine("<html>");
  file.WriteLine("<head>");
  // The charset named here is taken from the same code page the file is written in, so the
  // declared encoding matches the bytes.
  file.WriteLine("<meta http-equiv=\"Content-Type\" content=\"text/html; " + HtmlCharset(codePage) + "\">");
  file.WriteLine(std::string("<meta name=\"GENERATOR\" content=\"") + kApplicationTitle + "\">");
  file.WriteLine(file.Line().Markup("<title>").Value(kApplicationTitle).Markup("</title>"));
  file.WriteLine("</head>");
  file.WriteLine("");
  file.WriteLine("<body>");
  file.WriteLine("");
  file.WriteLine("<table border=\"1\">");
  const std::vector<std::int32_t> columns = ExportedColumns(host, grid, job.colList);
  const TableFileGuard guard(host.Table().Files());  // picture names come with the rows
  // The lambda always returns true, so only cancellation ends the loop early. No row limit applies
  // to HTML.
  ForEachExportedRow(host, SelectRows(host, grid, job), job.rowExpression, [&](std::int32_t row) {
    file.WriteLine("  <tr>");
    for (const std::int32_t column : columns) file.WriteLine(CellLine(host, grid, job, column, row, guard));
    file.WriteLine("  </tr>");
    return true;
  });
  file.WriteLine("</table>");
  file.WriteLine("");
  // The optional header text from the settings is placed after the table, as a paragraph whose
  // text is converted like a cell value.
  if (host.Config().addHeaderToExport)
    file.WriteLine(file.Line().Markup("<p>").Value(host.Config().headerToExport).Markup("</p>"));
  file.WriteLine("</body>");
  file.WriteLine("</html>");
  file.Close();
}

}  // namespace tessaly
