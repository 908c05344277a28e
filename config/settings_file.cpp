#include "config/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "config/settings_keys.h"
#include "config/settings_values.h"

namespace tessaly {

namespace {

const std::filesystem::path kFileInFolder = std::filesystem::path("Korvath") / "tessaly" / "tessaly.ini";
constexpr const char* kFileName = "tessaly.ini";

// Recent files and filters are histories and keep five entries; favourites and stored
// passwords are chosen one by one by the user, so all of them are kept.
constexpr std::size_t kHistoryLength = 5;
// A damaged "Count" must not make a list of millions of empty entries.
constexpr std::int32_t kMaxListEntries = 1000;
// Highest values of the settings that index a fixed list: colour styles, window states.
constexpr std::int32_t kLastGridColorStyle = 11;
constexpr std::int32_t kLastFormState = 2;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The path when it is absolute, else nothing: XDG says relative paths are to be ignored.
std::filesystem::path AbsoluteOrEmpty(const std::string& text) {
  const std::filesystem::path path(text);
  return path.is_absolute() ? path : std::filesystem::path();
}

class SectionReader {
 public:
  SectionReader(const IniFile& ini, const char* section) : ini_(ini), section_(section) {}

  void Bool(const char* key, bool& value) const { Take(ParseSettingsBool, key, value); }
  void Int(const char* key, std::int32_t& value) const { Take(ParseSettingsInteger, key, value); }
  void Char(const char* key, char& value) const { Take(ParseCharCode, key, value); }
  void String(const char* key, std::string& value) const {
    if (auto text = ini_.Find(section_, key)) value = std::move(*text);
  }
  // An index into a fixed list: a value outside 0..last would index past its end.
  void Index(const char* key, std::int32_t last, std::int32_t& value) const {
    const auto text = ini_.Find(section_, key);
    const auto number = text ? ParseSettingsInteger(*text) : std::nullopt;
    if (number && *number >= 0 && *number <= last) value = *number;
  }
  template <class Enum>
  void Index(const char* key, Enum last, Enum& value) const {
    auto number = static_cast<std::int32_t>(value);
    Index(key, static_cast<std::int32_t>(last), number);
    value = static_cast<Enum>(number);
  }
  void Font(const char* key, GridFont& font) const {
    if (const auto text = ini_.Find(section_, key)) font = ParseGridFont(*text, font);
  }
  void HexBytes(const char* key, std::string& bytes) const {
    if (const auto text = ini_.Find(section_, key)) {
      if (auto parsed = ParseHexBytes(*text)) bytes = std::move(*parsed);
    }
  }

 private:
  template <class Parse, class Value>
  void Take(Parse parse, const char* key, Value& value) const {
    const auto text = ini_.Find(section_, key);
    if (!text) return;
    if (const auto parsed = parse(*text)) value = *parsed;
  }

  const IniFile& ini_;
  const char* section_;
};

class SectionWriter {
 public:
  SectionWriter(IniFile& ini, const char* section) : ini_(ini), section_(section) {}

  void Bool(const char* key, bool value) { ini_.Set(section_, key, FormatSettingsBool(value)); }
  void Int(const char* key, std::int32_t value) { ini_.Set(section_, key, std::to_string(value)); }
  void Char(const char* key, char value) { ini_.Set(section_, key, FormatCharCode(value)); }
  void String(const char* key, const std::string& value) { ini_.Set(section_, key, value); }
  void Index(const char* key, std::int32_t, std::int32_t value) { Int(key, value); }
  template <class Enum>
  void Index(const char* key, Enum, Enum value) {
    Int(key, static_cast<std::int32_t>(value));
  }
  void Font(const char* key, const GridFont& font) { String(key, FormatGridFont(font)); }
  void HexBytes(const char* key, const std::string& bytes) { String(key, FormatHexBytes(bytes)); }

 private:
  IniFile& ini_;
  const char* section_;
};

// "Count" entries "Item1".. in order; missing ones are empty.
std::vector<std::string> ReadList(const IniFile& ini, const char* section) {
  std::int32_t count = 0;
  SectionReader(ini, section).Int(keys::kCount, count);
  std::vector<std::string> list;
  for (std::int32_t i = 1; i <= std::min(count, kMaxListEntries); ++i) {
    list.push_back(ini.Find(section, keys::kItem + std::to_string(i)).value_or(""));
  }
  return list;
}

// Replaces the section: items left from a longer list would otherwise stay in the file.
void WriteList(IniFile& ini, const char* section, const std::vector<std::string>& list, std::size_t maxCount) {
  ini.EraseSection(section);
  SectionWriter writer(ini, section);
  writer.Int(keys::kCount, static_cast<std::int32_t>(std::min(list.size(), maxCount)));
  for (std::size_t i = 0; i < list.size(); ++i) writer.String((keys::kItem + std::to_string(i + 1)).c_str(), list[i]);
}

// The keys of each section bound to the settings they hold: one list that SectionReader
// reads and SectionWriter writes (Settings is const for writing).

// The window's position and size: read only once the window exists, written with the
// options while SaveFormPosition is on.
template <class Section, class Record>
void FormPositionKeys(Section& x, Record& s) {
  x.Index(keys::kFormState, kLastFormState, s.formState);
  x.Int(keys::kFormLeft, s.formLeft);
  x.Int(keys::kFormTop, s.formTop);
  x.Int(keys::kFormWidth, s.formWidth);
  x.Int(keys::kFormHeight, s.formHeight);
  x.Int(keys::kBand0Width, s.band0Width);
  x.Int(keys::kBand1Width, s.band1Width);
}

template <class Section, class Record>
void OptionKeys(Section& x, Record& s, bool withFormPosition) {
  x.Bool(keys::kLastOpened, s.lastOpened);
  x.Bool(keys::kBeepAfter, s.beepAfter);
  x.Bool(keys::kDisableDialogAfterSave, s.disableDialogAfterSave);
  x.Bool(keys::kSaveFormPosition, s.saveFormPosition);
  if (withFormPosition && s.saveFormPosition) FormPositionKeys(x, s);
  x.Bool(keys::kSaveLastOpenedTab, s.saveLastOpenedTab);
  if (s.saveLastOpenedTab) x.Int(keys::kLastOpenedTab, s.lastOpenedTab);
  x.Bool(keys::kShowFileExplorer, s.showFileExplorer);
  x.Bool(keys::kSaveLastExportDirectory, s.saveLastExportDirectory);
  if (s.saveLastExportDirectory) x.String(keys::kLastExportDirectory, s.lastExportDirectory);
  x.String(keys::kLangFile, s.langFile);
  x.String(keys::kUpdateURL, s.updateUrl);
  x.String(keys::kDefaultDir, s.defaultDir);
  x.Int(keys::kMaxBlobSize, s.maxBlobSize);
  x.Bool(keys::kUseCustomFont, s.useCustomFont);
  x.Font(keys::kGridFont, s.gridFont);
  x.Index(keys::kGridColorStyle, kLastGridColorStyle, s.gridColorStyle);
}

template <class Section, class Record>
void ExportKeys(Section& x, Record& s) {
  x.Char(keys::kCSVDelimiter, s.csvDelimiter);
  x.Char(keys::kCSVSeparator, s.csvSeparator);
  x.Bool(keys::kToConvertCRLF, s.toConvertCRLF);
  x.HexBytes(keys::kConvertCRLFTo, s.convertCRLFTo);
  x.Index(keys::kSQLFormat, SqlDialect::MsAccess, s.sqlFormat);
  x.Int(keys::kPictureFormat, s.pictureFormat);
  x.Bool(keys::kAddHeaderToExport, s.addHeaderToExport);
  x.String(keys::kHeaderToExport, s.headerToExport);
  x.Bool(keys::kBreakExportOnException, s.breakExportOnException);
  x.Bool(keys::kAddDBSchemaToSQLExport, s.addDBSchemaToSQLExport);
  x.String(keys::kDBSchemaToSQLExport, s.dbSchemaToSQLExport);
  x.Int(keys::kActionAfterExport, s.actionAfterExport);
}

template <class Section, class Record>
void FieldKeys(Section& x, Record& s) {
  x.Int(keys::kFieldNameCase, s.fieldNameCase);
  x.Bool(keys::kToConvertSysChars, s.toConvertSysChars);
  x.Char(keys::kConvertSysCharsTo, s.convertSysCharsTo);
  x.Int(keys::kTrimValues, s.trimValues);
}

template <class Section, class Record>
void ExportedKeys(Section& x, Record& s) {
  x.Int(keys::kLastExportedFileFormat, s.lastExportedFileFormat);
  x.String(keys::kLastExportedFile, s.lastExportedFile);
}

// Stored passwords are read only when saving them is on; unreadable entries are skipped.
void ReadPasswords(Settings& s, const IniFile& ini) {
  SectionReader(ini, sections::kPasswords).Bool(keys::kSavePasswords, s.savePasswords);
  s.passwords.clear();
  if (!s.savePasswords) return;
  for (const std::string& entry : ReadList(ini, sections::kPasswords)) {
    auto password = UnscramblePassword(entry);
    if (password && !password->empty()) s.passwords.push_back(std::move(*password));
  }
}

// With saving off the whole section goes, so no password stays in the file.
void WritePasswords(const Settings& s, IniFile& ini) {
  ini.EraseSection(sections::kPasswords);
  if (s.savePasswords) {
    std::vector<std::string> scrambled;
    for (const std::string& password : s.passwords) scrambled.push_back(ScramblePassword(password));
    WriteList(ini, sections::kPasswords, scrambled, scrambled.size());
  }
  SectionWriter(ini, sections::kPasswords).Bool(keys::kSavePasswords, s.savePasswords);
}

}  // namespace

SettingsEnvironment CurrentSettingsEnvironment() {
  return {Env("XDG_CONFIG_HOME"), Env("HOME"), Env("XDG_CONFIG_DIRS")};
}

SettingsFileLocation SettingsFileLocationFor(const SettingsEnvironment& environment,
                                             const std::filesystem::path& programDir) {
  std::filesystem::path userRoot = AbsoluteOrEmpty(environment.xdgConfigHome);
  if (userRoot.empty() && !AbsoluteOrEmpty(environment.home).empty()) userRoot = environment.home + "/.config";
  const std::string firstConfigDir = environment.xdgConfigDirs.substr(0, environment.xdgConfigDirs.find(':'));
  std::filesystem::path allUsersRoot = AbsoluteOrEmpty(firstConfigDir);
  if (allUsersRoot.empty()) allUsersRoot = "/etc/xdg";
  const std::filesystem::path programFile = programDir / kFileName;
  return {userRoot.empty() ? programFile : userRoot / kFileInFolder, allUsersRoot / kFileInFolder};
}

IniFile LoadSettingsIni(const SettingsFileLocation& location) {
  std::error_code error;
  if (std::filesystem::exists(location.userFile, error)) return IniFile::Load(location.userFile);
  return IniFile::Load(location.allUsersFile);
}

void ReadSettingsPhase1(Settings& settings, const IniFile& ini) {
  const SectionReader options(ini, sections::kOptions);
  OptionKeys(options, settings, false);
  const SectionReader exportSection(ini, sections::kExport);
  ExportKeys(exportSection, settings);
  const SectionReader fields(ini, sections::kFields);
  FieldKeys(fields, settings);
  ReadPasswords(settings, ini);
  settings.recent = ReadList(ini, sections::kRecent);
  settings.favoriteFiles = ReadList(ini, sections::kFavoriteFiles);
  settings.filters = ReadList(ini, sections::kFilters);
  const SectionReader exported(ini, sections::kExported);
  ExportedKeys(exported, settings);
  settings.changed = false;
}

void ReadSettingsPhase2(Settings& settings, const IniFile& ini) {
  if (settings.saveFormPosition) {
    const SectionReader options(ini, sections::kOptions);
    FormPositionKeys(options, settings);
  }
  settings.changed = false;
}

void StoreSettings(const Settings& settings, IniFile& ini) {
  if (settings.changed) {
    SectionWriter options(ini, sections::kOptions);
    OptionKeys(options, settings, true);
    SectionWriter exportSection(ini, sections::kExport);
    ExportKeys(exportSection, settings);
    SectionWriter fields(ini, sections::kFields);
    FieldKeys(fields, settings);
    WritePasswords(settings, ini);
  }
  WriteList(ini, sections::kRecent, settings.recent, kHistoryLength);
  WriteList(ini, sections::kFavoriteFiles, settings.favoriteFiles, settings.favoriteFiles.size());
  WriteList(ini, sections::kFilters, settings.filters, kHistoryLength);
  SectionWriter exported(ini, sections::kExported);
  ExportedKeys(exported, settings);
}

namespace {

// The contents a rewrite of the file starts from. A file that is there but cannot be read
// is not replaced: its preferences would be lost whenever they are not written anew.
IniFile ExistingContents(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  std::optional<IniFile> ini = IniFile::Read(file);
  if (!ini) {
    throw OutputError(std::string(messages::kUnableToWriteFile) + " \"" + file.string() +
                      "\": the file there cannot be read");
  }
  return std::move(*ini);
}

// The record stored into the file's previous contents, written to the file.
void WriteSettingsOver(const Settings& settings, IniFile ini, const std::filesystem::path& file) {
  StoreSettings(settings, ini);
  if (!file.parent_path().empty()) CreateFolderChain(file.parent_path());
  WriteFileAtomically(file, ini.Format());
}

}  // namespace

void WriteSettings(const Settings& settings, const std::filesystem::path& file) {
  WriteSettingsOver(settings, ExistingContents(file), file);
}

void WriteSettings(const Settings& settings, const SettingsFileLocation& location) {
  std::error_code error;
  const bool userFileExists = std::filesystem::exists(location.userFile, error);
  // The all-users file only lends its values; when it cannot be read there are none to keep.
  WriteSettingsOver(settings,
                    userFileExists ? ExistingContents(location.userFile) : IniFile::Load(location.allUsersFile),
                    location.userFile);
}

}  // namespace tessaly
