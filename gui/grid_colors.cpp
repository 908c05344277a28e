/*
 * Maps a style index to the odd and even row colours: from the palette for style 1 and from a
 * table for styles 2 to 11.
 */
#include "gui/grid_colors.h"

#include <QApplication>
#include <QPalette>

namespace tessaly::gui {

namespace {

// Styles 2 to 11 as red, green, blue of the odd and the even rows (0 = the window colour).
constexpr unsigned kPairs[kColorStyleCount][2] = {
    {0, 0},
    {0, 0},
    {0xF0FBFF, 0},
    {0xDFDFCF, 0xBFBFA0},
    {0xD8CCB8, 0xA08C68},
    {0x90B0A8, 0x588078},
    {0xB0A8D8, 0x5850B0},
    {0xEBD8A8, 0xC8A848},
    {0x88C0B8, 0x489088},
    {0xD0B0B8, 0xA06070},
    {0xA0C8A8, 0x589868},
    {0xE0E0A0, 0xC0BC40},
};

// A value of 0 gives an invalid QColor, so the view keeps its own colour for those rows.
QColor Rgb(unsigned value) { return value == 0 ? QColor() : QColor::fromRgb(value); }

}  // namespace

RowColors RowColorsOf(int style) {
  // Style 0 and out-of-range styles give two invalid colours, so the rows are not striped.
  if (style <= 0 || style >= kColorStyleCount) return {};
  const QPalette palette = QApplication::palette();
  if (style == 1) return {palette.color(QPalette::Midlight), palette.color(QPalette::Base)};
  // Rows 0 and 1 of kPairs are never read. For style 2 the odd rows are 0xF0FBFF and the even rows
  // take the palette's Base colour.
  const unsigned* pair = kPairs[style];
  return {Rgb(pair[0]), pair[1] == 0 ? palette.color(QPalette::Base) : Rgb(pair[1])};
}

QStringList ColorStyleNames() {
  return {QStringLiteral("Normal"), QStringLiteral("PriceList"), QStringLiteral("MSMoney"), QStringLiteral("Brick"),
          QStringLiteral("Desert"), QStringLiteral("Eggplant"),  QStringLiteral("Lilac"),   QStringLiteral("Maple"),
          QStringLiteral("Marine"), QStringLiteral("Rose"),      QStringLiteral("Spruce"),  QStringLiteral("Wheat")};
}

}  // namespace tessaly::gui
