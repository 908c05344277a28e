/*
 * Holds the interface texts under their language-file keys, starting from built-in English, and
 * lets a lookup replace them. The constructor loads both tables into texts_, and only kTitles into
 * titleKeys_, which maps English text back to its key. Read overwrites the texts; Text looks them
 * up by key, and Title translates an English grid title or label through titleKeys_.
 */
#include "gui/ui_texts.h"

#include <utility>

#include "model/general_information.h"
#include "reader/recover_deleted.h"

namespace tessaly::gui {

namespace {

// One key paired with its default English text.
struct KeyText {
  const char* key;
  const char* text;
};

// Keys whose English text is also a grid title or a General Information label.
constexpr KeyText kTitles[] = {
    {"strParamName", "Name"},
    {"strParamValue", "Value"},
    {"strVersionNumber", "Version Number"},
    {"strRecordSize", "Record Size"},
    {"strFileSignature", "File Signature"},
    {"strNextFreeRecord", "Next free record"},
    {"strNextEndRecord", "Next ending record"},
    {"strLastRecordID", "Last record ID"},
    {"strLastAutoInc", "Last used AutoInc value"},
    {"strRecordCount", "Record Count"},
    {"strFieldCount", "Field Count"},
    {"strBlobFieldCount", "BLOB field count"},
    {"strBlobBlockSize", "BLOB block size"},
    {"strLastBlobSignature", "Last BLOB signature"},
    {"strIndexPageSize", "Index page size"},
    {"strLastUpdated", "Last updated"},
    {"strDescription", "Description"},
    {"strProtection", "Protection"},
    {"strDigest", "Digest"},
    {"strLocaleID", "Locale ID"},
    {"strUserVersion", "User version"},
    {"strLoadTime", "Load time"},
    {"strFieldName", "FieldName"},
    {"strFieldType", "Type"},
    {"strFieldSize", "Length"},
    {"strRequired", "Required"},
    {"strCompression", "Compression"},
    {"strDefault", "Default"},
    {"strMinimum", "Minimum"},
    {"strMaximum", "Maximum"},
};

// Messages are reachable only by key through Text, never through Title.
constexpr KeyText kMessages[] = {
    {"strBtnOk", "&OK"},
    {"strBtnCancel", "&Cancel"},
    {"strLoading", "Loading..."},
    {"strReadTable", "Read table"},
    {"strPromptUndelete", recovery_texts::kPromptUndelete},
    {"strUndeleted", recovery_texts::kUndeleted},
    {"strNoDeletedRecords", recovery_texts::kNoDeletedRecords},
    {"strSetDefaultLanguage", "Default language interface will be loaded only after restarting application..."},
    {"strFileName", "File name:"},
    {"strFileRecent", "Recent files"},
    {"AllFileExt", "All files (*.*)|*.*"},
    {"DATWildCard", "DBISAM tables (*.dat)|*.dat|"},
};

}  // namespace

UiTexts::UiTexts() {
  for (const KeyText& entry : kTitles) {
    texts_.insert(QString::fromLatin1(entry.key), QString::fromLatin1(entry.text));
    titleKeys_.insert(QString::fromLatin1(entry.text), QString::fromLatin1(entry.key));
  }
  // Messages go only into texts_, so Title leaves their English unchanged.
  for (const KeyText& entry : kMessages) texts_.insert(QString::fromLatin1(entry.key), QString::fromLatin1(entry.text));
}

QString UiTexts::Text(const char* key) const {
  const QString name = QString::fromLatin1(key);
  // An unknown key comes back as itself, so Text("strFoo") gives "strFoo".
  return texts_.value(name, name);
}

// Only keys already in the table are asked for, so extra keys in the source are ignored. When the
// lookup returns nothing, the current text is kept, whether English or from an earlier Read.
void UiTexts::Read(const std::function<std::optional<std::string>(const std::string& key)>& lookup) {
  for (auto entry = texts_.begin(); entry != texts_.end(); ++entry)
    if (const std::optional<std::string> text = lookup(entry.key().toStdString()))
      entry.value() = QString::fromStdString(*text);
}

QString UiTexts::Title(const QString& english) const {
  const auto key = titleKeys_.constFind(english);
  // English that is not a known title is returned unchanged. Title("Record Count") finds
  // strRecordCount and returns whatever text Read last stored for it.
  return key == titleKeys_.constEnd() ? english : texts_.value(*key, english);
}

}  // namespace tessaly::gui
