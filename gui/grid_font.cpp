/*
 * Converts between the settings' grid font and QFont, with the style stored as bit flags: bold 1,
 * italic 2, underline 4, strike-out 8.
 */
#include "gui/grid_font.h"

#include <QApplication>

namespace tessaly::gui {

namespace {
constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kUnderline = 4;
constexpr int kStrikeOut = 8;
}  // namespace

QFont ToQFont(const GridFont& font) {
  QFont result = QApplication::font();
  if (!font.name.empty()) result.setFamily(QString::fromStdString(font.name));
  // An empty name keeps the application font's family, and a size of 0 or less keeps its size.
  if (font.size > 0) result.setPointSize(font.size);
  result.setBold((font.style & kBold) != 0);
  result.setItalic((font.style & kItalic) != 0);
  result.setUnderline((font.style & kUnderline) != 0);
  result.setStrikeOut((font.style & kStrikeOut) != 0);
  return result;
}

GridFont FromQFont(const QFont& font) {
  GridFont result;
  result.name = font.family().toStdString();
  // A font sized in pixels reports a point size of -1, so the stored size keeps GridFont's
  // default.
  if (font.pointSize() > 0) result.size = font.pointSize();
  // For example, a bold, underlined font gives 1 | 4 = 5.
  result.style = (font.bold() ? kBold : 0) | (font.italic() ? kItalic : 0) | (font.underline() ? kUnderline : 0) |
                 (font.strikeOut() ? kStrikeOut : 0);
  return result;
}

}  // namespace tessaly::gui
