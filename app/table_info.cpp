/*
 * Writes a grid as aligned text in two passes. The first pass keeps each cell's first line,
 * converted to UTF-8, and records each column's widest cell in characters. The second pass pads
 * every cell to its column width. It puts the pad first when the grid right-aligns a cell below
 * the title row, joins columns with two spaces, and trims trailing spaces.
 */
#include "app/table_info.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "model/code_page.h"

namespace tessaly {

namespace {

// Characters shown, counting each UTF-8 sequence once.
std::size_t DisplayWidth(const std::string& utf8) {
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" (two bytes) counts as
  // one.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string FirstLine(std::string text) {
  // Cuts at the first CR or LF, so a multi-line cell shows only its first line.
  const auto end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

void WriteGridAsText(const GridModel& grid, std::ostream& out) {
  const std::int32_t rows = grid.RowCount();
  const std::int32_t columns = grid.ColCount();
  std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
  std::vector<std::size_t> widths(static_cast<std::size_t>(columns), 0);
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < columns; ++c) {
      std::string text = AnsiToUtf8(FirstLine(grid.CellText(c, r, false)));
      widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], DisplayWidth(text));
      cells[static_cast<std::size_t>(r)].push_back(std::move(text));
    }
  }
  for (std::int32_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::int32_t c = 0; c < columns; ++c) {
      const std::string& text = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const std::string pad(widths[static_cast<std::size_t>(c)] - DisplayWidth(text), ' ');
      // The title row (r == 0) is always left-aligned.
      line += grid.RightAligned(c, r) && r > 0 ? pad + text : text + pad;
      if (c + 1 < columns) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace tessaly
