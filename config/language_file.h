// Language files (".lng"): texts of the windows' components, addressed by their names,
// in [Translations], and the program's keyed texts in [Custom]. The files are UTF-8.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaly {

struct LanguageTranslation {
  std::vector<std::string> path;  // window, component(s); trimmed, none empty
  std::string property;           // the last segment of the path
  std::string value;              // every "~" turned into a TAB
};

struct LanguageFile {
  std::vector<LanguageTranslation> translations;  // in file order
  std::vector<std::pair<std::string, std::string>> custom;

  // A [Custom] key's text, the key compared without regard to ASCII case.
  std::optional<std::string> Custom(std::string_view key) const;

  // Reads the text leniently: lines end in LF or CR LF; a line without "=", or whose path
  // has no component before the property, is skipped; a UTF-8 byte-order mark is ignored.
  static LanguageFile Parse(std::string_view text);
  // The parsed file; nullopt when it cannot be read.
  static std::optional<LanguageFile> Load(const std::filesystem::path& file);
};

// An entry of the language menu: the file's base name in lower case with an upper-case
// first letter, and the file.
struct LanguageChoice {
  std::string caption;
  std::filesystem::path file;
};

// The "languages" folder beside the program when it exists, else the program's folder.
std::filesystem::path LanguagesFolder(const std::filesystem::path& programDir);
// The "*.lng" files of the folder (any case of the extension), ordered by caption
// without regard to case.
std::vector<LanguageChoice> FindLanguageFiles(const std::filesystem::path& folder);

}  // namespace tessaly
