// Table texts are 8-bit Windows-1252 (ANSI) bytes; the window shows and takes QStrings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tessaly::gui {

QString AnsiToQString(std::string_view ansi);
// Text typed by the user (a password) as the table's 8-bit bytes.
std::string QStringToAnsi(const QString& text);

}  // namespace tessaly::gui
