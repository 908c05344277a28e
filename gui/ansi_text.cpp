#include "gui/ansi_text.h"

#include "model/code_page.h"

namespace tessaly::gui {

QString AnsiToQString(std::string_view ansi) {
  // Plain ASCII, the usual case, needs no conversion.
  bool ascii = true;
  for (const char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return QString::fromLatin1(ansi.data(), static_cast<qsizetype>(ansi.size()));
  return QString::fromStdString(AnsiToUtf8(ansi));
}

std::string QStringToAnsi(const QString& text) { return Utf8ToAnsi(text.toStdString()); }

}  // namespace tessaly::gui
