// The colour styles of the data grid: a pair of colours for odd and even rows.
#pragma once

#include <QColor>
#include <QStringList>

namespace tessaly::gui {

struct RowColors {
  QColor odd;  // invalid: the view's own colour
  QColor even;
};

inline constexpr int kColorStyleCount = 12;

// Style 0 leaves the rows unstriped; styles outside 0-11 count as 0.
RowColors RowColorsOf(int style);
// Names of the styles in index order, as the Options dialog lists them.
QStringList ColorStyleNames();

}  // namespace tessaly::gui
