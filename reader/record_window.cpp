/*
 * Connects a table reader to a row store. Attach routes the reader's cell and row-state callbacks
 * into the store, and Load clears the store, attaches, and has the reader read the whole table in
 * one pass. Questions about fields go back to the reader's header and field definitions, and the
 * answer is 0 or empty when there is no reader. Progress runs as a show, update and hide cycle
 * around an optional view.
 */
#include "reader/record_window.h"

namespace tessaly {

RecordWindow::RecordWindow() { rows.tracking = true; }

void RecordWindow::Reset() {
  rows.Clear();
  // Clear leaves tracking as it is, so it is switched back on for the next load.
  rows.tracking = true;
}

void RecordWindow::Attach(TableReader& source) {
  reader = &source;
  // The handlers capture this window, so the window must outlive every read the reader makes
  // through them.
  source.onCell = [this](std::int32_t row, std::int32_t column, const Variant& value, CellAlignment alignment,
                         CellKind kind) { StoreCell(row, column, value, alignment, kind); };
  source.onRowState = [this](std::int32_t row, RowState state) { rows.SetRowStatus(row, state); };
}

void RecordWindow::Load(TableReader& source, const std::string& path) {
  // Set before the stream is read, so the reader can find the blob file beside the table.
  source.fileName = path;
  FileStream stream(path);
  Load(source, stream);
}

void RecordWindow::Load(TableReader& source, Stream& stream) {
  // The rows are freed before the handlers are attached and the read starts, so no cell of the
  // previous table survives.
  Reset();
  Attach(source);
  source.onDemand = false;
  source.ReadContent(stream);
}

std::int32_t RecordWindow::RecordCount() const { return reader ? reader->GetHeader().recordCount : 0; }
std::int32_t RecordWindow::FieldCount() const { return reader ? reader->GetHeader().fieldCount : 0; }

std::string RecordWindow::FieldName(std::int32_t i) const {
  // Out-of-range indexes give an empty name, and type and size 0, instead of indexing past the
  // definitions.
  return reader && i >= 0 && i < FieldCount() ? reader->FieldDefs()[static_cast<std::size_t>(i)].name : std::string();
}
std::int32_t RecordWindow::FieldType(std::int32_t i) const {
  return reader && i >= 0 && i < FieldCount() ? reader->FieldDefs()[static_cast<std::size_t>(i)].fieldType : 0;
}
std::int32_t RecordWindow::FieldSize(std::int32_t i) const {
  return reader && i >= 0 && i < FieldCount() ? reader->FieldDefs()[static_cast<std::size_t>(i)].size : 0;
}

void RecordWindow::StoreCell(std::int32_t row, std::int32_t column, const Variant& value, CellAlignment alignment,
                             CellKind kind) noexcept {
  try {
    // The handler's (row, column) order becomes SetCell's (column, row). Format index 0 keeps no
    // format entry for the cell.
    rows.SetCell(column, row, kind, 0, alignment, value);
  } catch (...) {
    // Out of memory for one cell: drop it and keep the load going.
  }
}

void RecordWindow::ShowProgress(const std::string& caption) {
  // Only the first call shows the view; later calls do nothing until HideProgress.
  if (progressShown_) return;
  progressShown_ = true;
  updateCounter = 0;
  if (progress_) progress_->Show(caption);
}

void RecordWindow::UpdateProgress(const std::string& text, std::int64_t position, std::int64_t maximum) {
  // The counts are appended to the text, so "Reading" at 5 of 10 is shown as "Reading (5/10)".
  if (progressShown_ && progress_)
    progress_->Update(text + " (" + std::to_string(position) + "/" + std::to_string(maximum) + ")", position, maximum);
}

void RecordWindow::HideProgress() {
  if (!progressShown_) return;
  progressShown_ = false;
  if (progress_) progress_->Hide();
}

std::int32_t ColumnKind(std::int32_t typeCode, std::int32_t subtypePosition) {
  std::int32_t kind = 1;
  // The high bit of the type code is masked off, so 0x85 maps like 5, to kind 3. A subtype
  // position listed below overrides the type mapping: 2 gives 5 whatever the type.
  switch (typeCode & 0x7F) {
    case 2: kind = 2; break;
    case 3: kind = 9; break;
    case 4: kind = 7; break;
    case 5:
    case 12: kind = 3; break;
    case 6:
    case 13:
    case 18:
    case 19: kind = 4; break;
    case 7:
    case 14: kind = 6; break;
    case 8: kind = 16; break;
    case 9:
    case 15: kind = 17; break;
    case 10: kind = 13; break;
    case 11: kind = 14; break;
    default: break;
  }
  switch (subtypePosition) {
    case 2: return 5;
    case 3: return 8;
    case 4:
    case 9: return 9;
    case 5: return 10;
    case 6:
    case 8:
    case 11: return 11;
    case 7: return 12;
    case 10: return 15;
    default: return kind;
  }
}

}  // namespace tessaly
