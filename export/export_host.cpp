/*
 * Answers the writers' questions about one loaded table. The host keeps references to the table,
 * settings and locale. It turns grid cells into trimmed export text and typed ExportCell values,
 * passes field-type questions on to the table's data grid, and forwards row tests and progress to
 * handlers the caller installs. CellOf builds on ExportText and AlignmentOf, and only data-grid
 * cells get an alignment or a numeric or date kind. The referenced table, settings and locale must
 * outlive the host.
 */
#include "export/export_host.h"

#include <filesystem>
#include <stdexcept>

#include "model/table_document.h"

namespace tessaly {

// The leading ';' lets the first entry match like the rest. For the list "1;3;", column 3 finds
// ";3;" in ";1;3;", while column 13 looks for ";13;" and does not match the 3.
bool ColumnSelected(const std::string& colList, std::int32_t column) {
  if (colList.empty()) return true;
  return (";" + colList).find(";" + std::to_string(column) + ";") != std::string::npos;
}

ExportHost::ExportHost(TableDocument& table, const Settings& settings, const Locale& locale)
    : table_(table), settings_(settings), locale_(locale) {}

const GridModel& ExportHost::DataGrid() const { return table_.Data(); }

std::string ExportHost::TableName() const { return std::filesystem::path(table_.Path()).stem().string(); }

namespace {
bool IsBlank(char c) { return c == ' '; }
}  // namespace

std::string ExportHost::ExportText(const GridModel& grid, std::int32_t column, std::int32_t row) const {
  std::string text = grid.CellText(column, row, true);
  // The value 1 trims the front, 2 the end and 3 both; any other value trims nothing. Only the
  // space character counts as blank, so tabs and other whitespace stay.
  const std::int32_t trim = settings_.trimValues;
  if (trim == 1 || trim == 3) {
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    text.erase(0, first);
  }
  if (trim == 2 || trim == 3) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
  }
  return text;
}

CellAlignment ExportHost::AlignmentOf(const GridModel& grid, std::int32_t column, std::int32_t row) const {
  return grid.RightAligned(column, row) ? CellAlignment::Right : CellAlignment::Left;
}

namespace {

ExportCellKind DateKindOf(const FieldDefinition& field) {
  switch (field.fieldType) {
    case field_type::Date: return ExportCellKind::Date;
    case field_type::Time: return ExportCellKind::Time;
    default: return ExportCellKind::DateTime;
  }
}

}  // namespace

ExportCell ExportHost::CellOf(const GridModel& grid, std::int32_t column, std::int32_t row, DateCells dates) const {
  ExportCell cell;
  cell.text = ExportText(grid, column, row);
  if (grid.Kind() != GridKind::Data) return cell;
  cell.alignment = AlignmentOf(grid, column, row);
  // Row 0 holds titles and is never typed. The kind rests only on the locale's decimal separator:
  // with ',' the text "12,5" becomes Float and "125" becomes Integer.
  if (row > 0 && IsNumericColumn(column))
    cell.kind =
        cell.text.find(locale_.decimalSeparator) != std::string::npos ? ExportCellKind::Float : ExportCellKind::Integer;
  // Runs after the numeric rule, so a date kind replaces a numeric one. Empty cells keep whatever
  // kind they already had.
  if (dates == DateCells::Typed && row > 0 && !cell.text.empty() && IsDateColumn(column))
    cell.kind = DateKindOf(*FieldOfColumn(column));
  return cell;
}

const FieldDefinition* ExportHost::FieldOfColumn(std::int32_t column) const {
  return table_.Data().FieldOfColumn(column);
}

bool ExportHost::IsNumericColumn(std::int32_t column) const { return table_.Data().IsNumericColumn(column); }
bool ExportHost::IsBlobColumn(std::int32_t column) const { return table_.Data().IsBlobColumn(column); }
bool ExportHost::IsDateColumn(std::int32_t column) const { return table_.Data().IsDateColumn(column); }
bool ExportHost::IsBooleanColumn(std::int32_t column) const { return table_.Data().IsBooleanColumn(column); }
bool ExportHost::IsNullCell(std::int32_t column, std::int32_t row) const {
  return table_.Data().IsNullCell(column, row);
}

bool ExportHost::RowMatches(std::int32_t row, const std::string& expression) const {
  if (row == 0 || expression.empty()) return true;
  if (!rowTest_) throw std::runtime_error("The row condition cannot be evaluated: no expression engine is connected.");
  return rowTest_(row, expression);
}

void ExportHost::ShowProgress(std::int64_t position, std::int64_t total) const {
  if (progress_) progress_(position, total);
}

}  // namespace tessaly
