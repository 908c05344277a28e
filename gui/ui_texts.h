// The program's own keyed texts: messages and labels that language files replace through
// their [Custom] section, each with its English default.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace tessaly::gui {

class UiTexts {
 public:
  UiTexts();

  // The current text of a key; the key itself when it is unknown.
  QString Text(const char* key) const;
  // Replaces every known key's text by what `lookup` gives (nothing keeps the text).
  void Read(const std::function<std::optional<std::string>(const std::string& key)>& lookup);
  // The shown text of a built-in grid title or label ("Record Count", "FieldName"...).
  QString Title(const QString& english) const;

 private:
  QHash<QString, QString> texts_;
  QHash<QString, QString> titleKeys_;  // English title -> key
};

}  // namespace tessaly::gui
