/*
 * Supplies the window's icons: a theme icon when the desktop has one, else the style's standard
 * picture, plus pictures painted with QPainter on transparent pixmaps. The program icon is drawn
 * at several sizes. Field-type badges are drawn once per index and cached in a function-level
 * hash.
 */
#include "gui/app_icons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace tessaly::gui {

namespace {

QPixmap ApplicationPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Everything is laid out on a 16-unit grid scaled to the pixmap. At size 32 a unit is 2 pixels,
  // so the sheet is a 28 by 24 rectangle at (2, 4).
  const qreal unit = size / 16.0;
  const QRectF sheet(unit, 2 * unit, 14 * unit, 12 * unit);
  painter.setPen(QPen(QColor(0x2a, 0x4d, 0x7a), unit));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(sheet, unit, unit);
  // The title band covers the top 3 units of the sheet.
  painter.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 3 * unit), QColor(0x3b, 0x74, 0xc4));
  painter.setPen(QPen(QColor(0x9a, 0xb0, 0xcc), unit / 2));
  for (int line = 1; line <= 2; ++line) {
    // Lines at 3 and 6 units below the band split the body into rows.
    const qreal y = sheet.top() + 3 * unit + line * 3 * unit;
    painter.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
  }
  const qreal x = sheet.left() + 5 * unit;
  painter.drawLine(QPointF(x, sheet.top() + 3 * unit), QPointF(x, sheet.bottom()));
  return pixmap;
}

// A rounded badge with a short text: the type images of the Table Structure.
QPixmap BadgePixmap(const QString& text, const QColor& colour) {
  constexpr int kSize = 16;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(0.5, 1.5, kSize - 1, kSize - 3), 3, 3);
  QFont font = QApplication::font();
  // Texts of three characters, such as "abc" or "1.2", get a smaller font so they fit the 16-pixel
  // badge.
  font.setPixelSize(text.size() > 2 ? 7 : 9);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 1, kSize, kSize - 2), Qt::AlignCenter, text);
  return pixmap;
}

}  // namespace

QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  const QString name = QString::fromLatin1(themeName);
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return QApplication::style()->standardIcon(fallback);
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Several sizes let Qt pick the nearest one for each place the icon shows.
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(ApplicationPixmap(size));
  return icon;
}

QIcon FieldTypeIcon(int imageIndex) {
  static QHash<int, QIcon> icons;
  // Each index is drawn once; later calls return the cached icon.
  if (const auto found = icons.constFind(imageIndex); found != icons.constEnd()) return *found;
  QPixmap pixmap;
  switch (imageIndex) {
    case 1: pixmap = BadgePixmap(QStringLiteral("D"), QColor(0x8e, 0x44, 0xad)); break;
    case 4: pixmap = BadgePixmap(QStringLiteral("12"), QColor(0x27, 0x80, 0x5b)); break;
    case 5: pixmap = BadgePixmap(QStringLiteral("$"), QColor(0xb9, 0x77, 0x0e)); break;
    case 7: pixmap = BadgePixmap(QStringLiteral("+1"), QColor(0xc0, 0x39, 0x2b)); break;
    case 8: pixmap = BadgePixmap(QStringLiteral("1.2"), QColor(0x1f, 0x6f, 0x3f)); break;
    case 9: pixmap = BadgePixmap(QStringLiteral("\u2713"), QColor(0x2c, 0x5d, 0xa8)); break;
    // Every other index, 0 included, gets the text badge.
    default: pixmap = BadgePixmap(QStringLiteral("abc"), QColor(0x5d, 0x6d, 0x7e)); break;
  }
  return icons.insert(imageIndex, QIcon(pixmap)).value();
}

}  // namespace tessaly::gui
