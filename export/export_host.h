// The main window's side of every export: cell texts, kinds and alignments, the row test,
// progress and cancellation, and the facts about the table's fields the writers ask for.
// Batch mode and the window use the same host, so both write the same files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "export/export_types.h"
#include "model/grid_model.h"
#include "model/locale.h"
#include "model/settings.h"
#include "reader/table_format.h"

namespace tessaly {

class TableDocument;

class ExportHost {
 public:
  using RowTest = std::function<bool(std::int32_t row, const std::string& expression)>;
  using ProgressHandler = std::function<void(std::int64_t position, std::int64_t total)>;

  ExportHost(TableDocument& table, const Settings& settings, const Locale& locale);

  const Settings& Config() const { return settings_; }
  const Locale& RegionalSettings() const { return locale_; }
  ExportCodePage CodePage() const { return settings_.exportCodePage; }
  TableDocument& Table() const { return table_; }
  const GridModel& DataGrid() const;
  // The loaded table's file name without folder and extension.
  std::string TableName() const;

  // The record-number flag of the export dialog ("add record number").
  bool includeRecordNumber = true;
  // The user name and password for the database targets (MDBUserID, MDBPassword).
  std::string databaseUser;
  std::string databasePassword;

  // The text a cell is exported with: the cell text (raw), trimmed as TrimValues says.
  std::string ExportText(const GridModel& grid, std::int32_t column, std::int32_t row) const;
  // Alignment rule: column 0 and numeric data columns right, structure columns 0 and 3 right.
  CellAlignment AlignmentOf(const GridModel& grid, std::int32_t column, std::int32_t row) const;
  // A cell as the format writers receive it. Data grid: its export text and alignment, and
  // for numeric data cells Float when the text holds the decimal separator, else Integer.
  // General and structure grids: left-aligned text. With DateCells::Typed, a data cell of
  // a Date, Time or Time Stamp column that holds a text gets the kind Date, Time or
  // DateTime, for the writers whose formats hold dates as dates.
  ExportCell CellOf(const GridModel& grid, std::int32_t column, std::int32_t row,
                    DateCells dates = DateCells::AsText) const;

  // The table's field shown in grid column `column` (1-based columns), whatever grid is
  // exported; nullptr for column 0 and beyond the last field.
  const FieldDefinition* FieldOfColumn(std::int32_t column) const;
  bool IsNumericColumn(std::int32_t column) const;  // type codes 5-8, 12-14, 18, 19
  bool IsBlobColumn(std::int32_t column) const;     // type code 3
  bool IsDateColumn(std::int32_t column) const;     // type codes 2, 10, 11
  bool IsBooleanColumn(std::int32_t column) const;  // type code 4
  // The data grid's cell holds no value (Null), as opposed to an empty one.
  bool IsNullCell(std::int32_t column, std::int32_t row) const;

  // RowMatches: true for row 0 and an empty expression; otherwise the row test decides.
  // Throws when no row test is installed (a condition must never be ignored).
  bool RowMatches(std::int32_t row, const std::string& expression) const;
  void SetRowTest(RowTest test) { rowTest_ = std::move(test); }

  // Progress after each written row; a set cancel flag stops the writers after that row.
  void ShowProgress(std::int64_t position, std::int64_t total) const;
  void SetProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
  bool Cancelled() const { return cancelled_; }
  void Cancel() { cancelled_ = true; }
  void ResetCancel() { cancelled_ = false; }

 private:
  TableDocument& table_;
  const Settings& settings_;
  const Locale& locale_;
  RowTest rowTest_;
  ProgressHandler progress_;
  bool cancelled_ = false;
};

}  // namespace tessaly
