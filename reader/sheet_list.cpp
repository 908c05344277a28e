/*
 * Keeps a reader's sheets as owned objects built by a replaceable factory, creating every missing
 * sheet when one past the end is asked for, and converts between spreadsheet column letters and
 * indexes.
 */
#include "reader/sheet_list.h"

#include <cctype>
#include <string>

namespace tessaly {

void SheetData::SetColWidth(std::int32_t column, std::int32_t width) {
  if (column < 0) return;
  // Growing pads with zero widths: column 3 on an empty list makes four entries, the first three
  // of them zero.
  if (ColWidths.size() <= static_cast<std::size_t>(column)) ColWidths.resize(static_cast<std::size_t>(column) + 1, 0);
  ColWidths[static_cast<std::size_t>(column)] = width;
}

SheetList::SheetList() : factory_([] { return std::make_unique<SheetData>(); }) {}

std::int32_t SheetList::Add() {
  sheets_.push_back(factory_());
  // The caption uses the count after the push, so the first sheet is Sheet1.
  sheets_.back()->Caption = "Sheet" + std::to_string(sheets_.size());
  return Count() - 1;
}

SheetData& SheetList::Sheet(std::int32_t i) {
  if (i < 0) i = 0;
  while (Count() <= i) Add();
  return *sheets_[static_cast<std::size_t>(i)];
}

void SheetList::Delete(std::int32_t i) {
  if (Exists(i)) sheets_.erase(sheets_.begin() + i);
}

std::int32_t ColumnIndexFromLetters(const std::string& name, std::int32_t columnCount) {
  if (name.empty()) return -1;
  std::int64_t number = 0;
  for (char ch : name) {
    const int upper = std::toupper(static_cast<unsigned char>(ch));
    if (upper < 'A' || upper > 'Z') return -1;
    // Bijective base 26: "AB" gives 1, then 1*26+2 = 28, which is returned as 27.
    number = number * 26 + (upper - 'A' + 1);
    if (number > columnCount) return -1;  // also keeps long names from overflowing
  }
  return static_cast<std::int32_t>(number - 1);
}

std::string ColumnLetters(std::int32_t oneBasedColumn) {
  std::string letters;
  // 28 yields 'B', then n = 27/26 = 1 yields 'A'; reversed, that is "AB". Zero or a negative
  // number gives an empty string.
  for (std::int64_t n = oneBasedColumn; n > 0; n = (n - 1) / 26) letters += static_cast<char>('A' + (n - 1) % 26);
  return {letters.rbegin(), letters.rend()};
}

}  // namespace tessaly
