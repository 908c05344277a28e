// The record window: holds the rows of the open table as the reader delivers them and
// answers questions about its fields and values.
#pragma once

#include <cstdint>
#include <string>

#include "reader/row_store.h"
#include "reader/table_reader.h"

namespace tessaly {

// Shows the progress of a long load; the window supplies one, batch mode none.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void Show(const std::string& caption) = 0;
  virtual void Update(const std::string& text, std::int64_t position, std::int64_t maximum) = 0;
  virtual void Hide() = 0;
};

class RecordWindow {
 public:
  RecordWindow();

  // The current reader; owned by the caller, replaced for every table.
  TableReader* reader = nullptr;
  RowStore rows;
  std::int32_t updateCounter = 0;

  // Frees all rows (before each load).
  void Reset();
  // Points the reader's cell and row-state handlers at this record window.
  void Attach(TableReader& source);
  // Opens the table at `path` and reads all its records into this window through
  // `source`, which keeps the header and the field definitions: the rows are freed, the
  // reader attached and read to the end. Throws TableFileError when the file cannot be
  // opened, and whatever the reader throws.
  void Load(TableReader& source, const std::string& path);
  // The same for a table already open as `stream` (the reader's fileName still says
  // where its blob file is).
  void Load(TableReader& source, Stream& stream);

  std::int32_t RecordCount() const;
  std::int32_t FieldCount() const;
  std::string FieldName(std::int32_t i) const;
  std::int32_t FieldType(std::int32_t i) const;
  std::int32_t FieldSize(std::int32_t i) const;
  Variant GetValue(std::int32_t column, std::int32_t row) const { return rows.GetCellValue(column, row); }

  // The reader's cell handler; a cell that cannot be stored is dropped.
  void StoreCell(std::int32_t row, std::int32_t column, const Variant& value, CellAlignment alignment,
                 CellKind kind) noexcept;

  void SetProgressView(ProgressView* view) { progress_ = view; }
  void ShowProgress(const std::string& caption);
  void UpdateProgress(const std::string& text, std::int64_t position, std::int64_t maximum);
  void HideProgress();
  bool ProgressShown() const { return progressShown_; }

 private:
  ProgressView* progress_ = nullptr;
  bool progressShown_ = false;
};

// SQL column kind of a field (1 string ... 17 bytes) from its type code and subtype position.
std::int32_t ColumnKind(std::int32_t typeCode, std::int32_t subtypePosition);
// Column kinds 8 and 10 are memos.
inline bool IsMemoColumnKind(std::int32_t kind) { return kind == 8 || kind == 10; }

}  // namespace tessaly
