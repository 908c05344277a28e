// An INI file in memory: sections of "key=value" lines, looked up without regard to ASCII
// case as Windows INI files are, and written back with CR LF line ends. Rewriting a file
// read before keeps the sections and keys this program does not know.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaly {

class IniFile {
 public:
  // Files larger than this are read only up to it: a settings file never comes near, and a
  // damaged or hostile one must not exhaust memory.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  // Reads the text leniently: lines end in LF or CR LF; "[name]" starts a section; keys
  // are "key=value", both trimmed, a value in double quotes loses them. Comments (";"),
  // lines without "=", keys before the first section and keys under a header without "]"
  // are ignored; the first of two equal sections or keys wins.
  static IniFile Parse(std::string_view bytes);
  // The parsed file, or an empty one when it is missing or cannot be read.
  static IniFile Load(const std::filesystem::path& file);
  // The parsed file; nullopt when it cannot be opened or read (a folder, for one).
  static std::optional<IniFile> Read(const std::filesystem::path& file);

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  // Replaces the value, or appends the key (and its section) in order.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void EraseSection(std::string_view section);

  // The text to write: CR LF line ends, an empty line between sections. Line breaks inside
  // names and values become blanks, since they would start new lines; values with blanks
  // at either end, or in quotes, are quoted so that reading gives them back unchanged.
  std::string Format() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };

  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

}  // namespace tessaly
