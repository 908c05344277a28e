/*
 * Implements the base reader on top of its events: PrepareLoad clears Sheets and installs handlers
 * that copy each reported dimension, cell, sheet, width and row height into Sheets, so the events
 * raised during a load end up stored in the reader itself. After hooking, selfStoring_ stays set
 * and decides how SetRowStatus treats rows. Column names are spreadsheet letters checked against
 * the first sheet's column count.
 */
#include "reader/sheet_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "reader/reader_errors.h"

namespace tessaly {

namespace {

// Strips spaces and tabs at both ends; an all-blank name becomes empty.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Clearing first keeps sheets from an earlier load from mixing with the new ones; the hooked
// handlers replace any that the caller assigned.
void SheetReader::PrepareLoad() {
  Sheets.Clear();
  HookSelfStoringHandlers();
}

void SheetReader::HookSelfStoringHandlers() {
  selfStoring_ = true;
  // Like most handlers here, this one creates missing sheets through Sheet(). The column bound is
  // clamped to Range: lastColumn 40 with Range.LastCol 10 stores 10.
  OnDimensions = [this](ReaderBase&, std::int32_t sheetNo, std::int32_t, std::int32_t lastRow,
                        std::int32_t, std::int32_t lastColumn) {
    RowStore& cells = Sheets.Sheet(sheetNo).Cells;
    cells.LastRow = lastRow;
    cells.LastColumn = std::min(lastColumn, Range.LastCol);
    if (!cells.Tracking) {
      cells.RowCount = cells.LastRow;
      cells.ColCount = cells.LastColumn;
    }
  };
  OnCellValue = [this](ReaderBase&, std::int32_t sheetNo, std::int32_t row, std::int32_t column,
                       std::int32_t formatIndex, const Variant& value, CellAlignment alignment,
                       CellKind cellType) {
    // Only the upper bounds of Range are checked here.
    if (column > Range.LastCol || row > Range.LastRow) return;
    try {
      Sheets.Sheet(sheetNo).Cells.SetCell(column, row, cellType, formatIndex, alignment, value);
    } catch (const std::exception&) {
      // A cell that cannot be stored is dropped; the load goes on.
    }
  };
  OnGetCellValue = [this](ReaderBase&, std::int32_t sheetNo, std::int32_t row, std::int32_t column,
                          Variant& value) { value = Sheets.Sheet(sheetNo).Cells.GetCellValue(column, row); };
  OnSheet = [this](ReaderBase&, const std::string& caption, std::int32_t index, bool& skip) {
    // Every announced sheet is added at the end of the list, whether it is skipped or not and
    // whatever index says; with CurrentSheetIndex 1, only index 1 is read.
    Sheets.Sheet(Sheets.Add()).Caption = caption;
    if (CurrentSheetIndex >= 0) skip = index != CurrentSheetIndex;
  };
  OnSheetName = [this](ReaderBase&, const std::string& caption, std::int32_t index) {
    // Renames only existing sheets, so a late name never creates one.
    if (Sheets.Exists(index)) Sheets.Sheet(index).Caption = caption;
  };
  OnColumnWidth = [this](ReaderBase&, std::int32_t sheetNo, std::int32_t columnNo, std::int32_t width) {
    Sheets.Sheet(sheetNo).SetColWidth(columnNo, width);
  };
  OnRowHeight = [this](ReaderBase&, std::int32_t sheetNo, std::int32_t rowNo, std::int32_t height) {
    RowStore& cells = Sheets.Sheet(sheetNo).Cells;
    if (rowNo < 0) return;
    cells.EnsureRow(rowNo);
    cells.Row(rowNo).Height = height;
  };
}

std::string SheetReader::GetBlobData(std::int32_t) { return {}; }
std::u16string SheetReader::GetBlobDataW(std::int32_t) { return {}; }

void SheetReader::LoadFromStream(Stream& stream) { ReadContent(stream); }

// The exists check takes an error_code, so an unreadable path is reported as missing instead of
// throwing; FileName changes only after the checks pass.
void SheetReader::LoadFromFile(const std::string& fileName) {
  if (CheckFileExists) {
    if (Trimmed(fileName).empty()) throw TableFileError(messages::kFileNotDefined);
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) throw TableFileError(messages::WithArgument(messages::kFileDoesNotExist, fileName));
  }
  FileName = fileName;
  PrepareLoad();
}

void SheetReader::ReadContent(Stream&) { PrepareLoad(); }

// When the first four bytes are "BDOC", the stream stays past the bytes read (12 for a full
// prefix); otherwise it returns to where it began.
void SheetReader::LoadFromPrefixedStream(Stream& stream) {
  const std::uint64_t start = stream.Position();
  char prefix[12] = {};
  const std::size_t got = stream.Read(prefix, sizeof prefix);
  if (got < 4 || std::memcmp(prefix, "BDOC", 4) != 0) stream.Seek(start);
  LoadFromStream(stream);
}

void SheetReader::ResetState() { currentRecord_ = -1; }

bool SheetReader::AcceptRecord(std::int32_t) { return true; }

bool SheetReader::ReadRecord(std::int32_t recordNumber, std::int32_t) {
  currentRecord_ = recordNumber;
  return true;
}

std::int32_t SheetReader::ColumnIndexByName(const std::string& name) {
  if (NameKind != ColumnNaming::Letters) return -1;
  // Names are bounded by the first sheet's column count; with no sheets, every name gives -1.
  return ColumnIndexFromLetters(name, Sheets.Count() > 0 ? Sheets.Sheet(0).Cells.ColCount : 0);
}

void SheetReader::GetColumnNames(std::vector<std::pair<std::string, std::int32_t>>& list,
                                      const std::string& specification) {
  list.clear();
  if (NameKind != ColumnNaming::Letters) return;
  // With a first sheet of 3 columns, an empty specification lists A/0, B/1 and C/2.
  if (specification.empty()) {
    const std::int32_t count = Sheets.Count() > 0 ? Sheets.Sheet(0).Cells.ColCount : 0;
    for (std::int32_t c = 0; c < count; ++c) list.emplace_back(ColumnLetters(c + 1), c);
    return;
  }
  std::stringstream pieces(specification);
  // Pieces are kept untrimmed: "B;zz" with 3 columns gives ("B", 1) and ("zz", -1).
  for (std::string piece; std::getline(pieces, piece, ';');) list.emplace_back(piece, ColumnIndexByName(piece));
}

void SheetReader::SetRowStatus(std::int32_t sheetNo, std::int32_t row, RowState status) {
  if (Sheets.Exists(sheetNo)) {
    RowStore& cells = Sheets.Sheet(sheetNo).Cells;
    // Stored records are rows even when all their fields are Null; a caller that stores
    // the cells itself keeps the reader's own sheet free of rows.
    if (selfStoring_) {
      cells.SetRowStatus(row, status);
    } else if (cells.HasRow(row)) {
      cells.Row(row).Status = status;
    }
  }
  // The event fires even when the sheet does not exist or nothing was stored.
  if (OnRecordStatusChanged) OnRecordStatusChanged(*this, sheetNo, row, status);
}

void SheetReader::ReportProgress(std::int64_t position, std::int64_t total) {
  if (LoadProgressProc) LoadProgressProc(position, total);
  if (OnLoadProgress) OnLoadProgress(*this, position, total);
}

}  // namespace tessaly
