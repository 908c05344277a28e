// The grids of the main window as plain models: the window draws them and the exports
// walk them through the same cell text, so what is shown is what is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

inline constexpr std::int32_t kDefaultColumnWidth = 64;
// Width in pixels of "w" when there is no window to measure a font: that of the grid's
// default font at 96 dpi, so batch exports size fixed-width columns as the window does.
inline constexpr std::int32_t kHeadlessCharacterWidth = 8;

// Record: the record details grid, one record on its side.
enum class GridKind { General, Structure, Data, Record };

class GridModel {
 public:
  virtual ~GridModel() = default;

  virtual GridKind Kind() const = 0;
  // Rows and columns including the title row 0 and the fixed column 0.
  virtual std::int32_t RowCount() const = 0;
  virtual std::int32_t ColCount() const = 0;
  // raw = true for copying and exporting (a memo gives its text, not its marker).
  virtual std::string CellText(std::int32_t column, std::int32_t row, bool raw) const = 0;
  virtual bool RightAligned(std::int32_t column, std::int32_t row) const;
  // A Boolean value, drawn as a check box ("True", "False", anything else undecided).
  virtual bool IsBooleanCell(std::int32_t, std::int32_t) const { return false; }

  std::int32_t ColWidth(std::int32_t column) const;
  void SetColWidth(std::int32_t column, std::int32_t width);

 private:
  std::vector<std::int32_t> widths_;
};

// A grid of stored texts: General Information and Table Structure.
class TextGridModel : public GridModel {
 public:
  TextGridModel(GridKind kind, std::int32_t columns) : kind_(kind), columns_(columns) {}

  GridKind Kind() const override { return kind_; }
  std::int32_t RowCount() const override { return static_cast<std::int32_t>(cells_.size() / columns_); }
  std::int32_t ColCount() const override { return columns_; }
  std::string CellText(std::int32_t column, std::int32_t row, bool raw) const override;
  bool RightAligned(std::int32_t column, std::int32_t row) const override;
  // The Table Structure's "Required" column: a checked box where the text is "True".
  bool IsBooleanCell(std::int32_t column, std::int32_t row) const override;

  void SetRowCount(std::int32_t rows);
  void SetText(std::int32_t column, std::int32_t row, std::string text);

 private:
  GridKind kind_;
  std::int32_t columns_;
  std::vector<std::string> cells_;
};

}  // namespace tessaly
