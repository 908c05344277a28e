// The window's pictures: icons of the desktop's theme where it has them, else pictures
// drawn here, so that the program looks the same without any theme installed.
#pragma once

#include <QIcon>
#include <QStyle>

namespace tessaly::gui {

// The theme's icon of that freedesktop name, else the style's standard picture.
QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback);
// The program's own icon: a small table with a blue title row.
QIcon ApplicationIcon();
// The Table Structure's type image by its index (see TypeImageIndex): 0 text, 1 date and
// time, 4 short integer, 5 currency, 7 AutoInc, 8 other numbers, 9 Boolean.
QIcon FieldTypeIcon(int imageIndex);

}  // namespace tessaly::gui
