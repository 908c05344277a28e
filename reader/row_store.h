// The row store: rows of typed cells, kept compactly.
//
// Cells are stored by column in fixed blocks of rows: per cell an 8-byte payload and a
// 2-byte tag (presence, value kind, cell type, alignment). String bytes go to an arena
// of large chunks. No object is created per cell, so a table of a million records costs
// about ten bytes a cell plus its text. Rows carry their metadata (creation index, state,
// height) and a link to their storage, so sorting moves only the 16-byte row entries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reader/cell.h"

namespace tessaly {

// Metadata of one row. Its cells live in the store, addressed through the row.
struct StoredRow {
  std::int32_t index = 0;   // position in the store at creation; SortByIndex restores it
  std::int32_t height = 0;  // as reported through OnRowHeight
  std::uint32_t storage = 0;
  RowState state = RowState::Normal;
};

class RowStore {
 public:
  RowStore();
  ~RowStore();
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  std::int32_t lastColumn = 0;  // last column announced by OnDimensions
  std::int32_t lastRow = 0;     // last row announced by OnDimensions
  std::int32_t colCount = 0;    // one more than the highest column stored, while tracking
  std::int32_t rowCount = 0;    // one more than the highest row stored, while tracking
  bool tracking = true;

  // Number of rows in the list (which may be more than rowCount when not tracking).
  std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
  StoredRow& Row(std::int32_t row) { return rows_[static_cast<std::size_t>(row)]; }
  const StoredRow& Row(std::int32_t row) const { return rows_[static_cast<std::size_t>(row)]; }
  bool HasRow(std::int32_t row) const { return row >= 0 && row < Count(); }

  void EnsureRow(std::int32_t row);
  // Records a row's state, creating the row when needed: a record whose every field is
  // Null stores no cell, and must still be a row.
  void SetRowStatus(std::int32_t row, RowState status);
  void DeleteRow(std::int32_t row);
  void Clear();

  std::optional<Cell> GetCell(std::int32_t column, std::int32_t row) const;
  bool HasCell(std::int32_t column, std::int32_t row) const;
  // The cell's value, or Null when there is none.
  Variant GetCellValue(std::int32_t column, std::int32_t row) const;
  // The bytes of a string cell without copying; empty for any other cell.
  std::string_view GetCellBytes(std::int32_t column, std::int32_t row) const;

  // Ignored for a negative column or a Null or Empty value.
  void SetCell(std::int32_t column, std::int32_t row, CellKind cellType, std::int32_t formatIndex,
               CellAlignment alignment, const Variant& value);

  // Not a stable sort. Rows without a cell in the column come first ascending, last descending.
  void SortByColumn(std::int32_t column, bool descending);
  void SortByIndex();

  // Bytes held by the store, for the benchmarks.
  std::size_t MemoryUsage() const;

 private:
  // A cell as stored; tag 0 means no cell.
  struct Slot {
    std::uint64_t payload = 0;
    std::uint16_t tag = 0;
  };
  class Column;
  class TextArena;

  Slot LoadSlot(std::int32_t column, std::int32_t row) const;
  Variant SlotValue(const Slot& slot) const;
  std::string_view SlotBytes(const Slot& slot) const;
  int CompareSlots(const Slot& a, const Slot& b) const;

  std::vector<StoredRow> rows_;
  std::vector<std::unique_ptr<Column>> columns_;
  std::unique_ptr<TextArena> text_;
  std::unordered_map<std::uint64_t, std::int32_t> formatIndexes_;  // rare non-zero format indexes
  std::uint32_t nextStorage_ = 0;
};

}  // namespace tessaly
