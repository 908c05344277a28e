// Applies the [Translations] of a language file to windows: the first segment of a path
// names a window (its object name), the next ones components inside it, the last one a
// property. "Caption" and "Hint" map onto the Qt widget's text, title or tab text and its
// tool and status tips; other names onto the Qt property of that name.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "config/language_file.h"

namespace tessaly::gui {

// Called before a property is set; may change the value, or return true when it set the
// property itself.
using TranslateHook = std::function<bool(QObject* component, const QString& property, QString& value)>;

// Translates the lines addressed to `window`. Returns the number of properties set; paths
// naming no component or property are skipped.
int TranslateWindow(QWidget& window, const LanguageFile& file, const TranslateHook& hook = {});

}  // namespace tessaly::gui
