// Sheets: a row store with a caption and column widths, and the owning list of sheets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reader/row_store.h"

namespace tessaly {

// Limits what a reader stores; lowering LastRow during a load stops it.
struct LoadRange {
  std::int32_t FirstRow = 1;
  std::int32_t LastRow = 2147483647;
  std::int32_t FirstCol = 1;
  std::int32_t LastCol = 2147483647;
};

class SheetData {
 public:
  virtual ~SheetData() = default;

  RowStore Cells;
  std::string Caption;
  // Widths by column; grown with empty (zero) entries on demand.
  std::vector<std::int32_t> ColWidths;

  void SetColWidth(std::int32_t column, std::int32_t width);
};

// The list of sheets of a reader. New sheets come from the sheet factory (plain sheets by
// default) and are named "Sheet" and their one-based position.
class SheetList {
 public:
  using SheetFactory = std::function<std::unique_ptr<SheetData>()>;

  SheetList();
  void SetSheetClass(SheetFactory factory) { factory_ = std::move(factory); }

  std::int32_t Count() const { return static_cast<std::int32_t>(sheets_.size()); }
  std::int32_t Add();
  // Sheet i; a negative i means 0. Missing sheets up to i are created.
  SheetData& Sheet(std::int32_t i);
  bool Exists(std::int32_t i) const { return i >= 0 && i < Count(); }
  void Delete(std::int32_t i);
  void Clear() { sheets_.clear(); }

 private:
  SheetFactory factory_;
  std::vector<std::unique_ptr<SheetData>> sheets_;
};

// Spreadsheet column letters: "A" is 0, "Z" 25, "AA" 26. Returns -1 for any text that is
// not letters only, or whose index is not below columnCount.
std::int32_t ColumnIndexFromLetters(const std::string& name, std::int32_t columnCount);
// Letters of a one-based column number: 1 is "A", 27 is "AA".
std::string ColumnLetters(std::int32_t oneBasedColumn);

}  // namespace tessaly
