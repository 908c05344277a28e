/*
 * Reads a language file of translations and custom texts and finds the language files a program
 * folder offers. Parse follows section headers, sending lines under [Translations] to
 * AddTranslation, which splits a dotted name into an object path and a property, and keeping
 * [Custom] lines as name/text pairs; lines under any other section are ignored. In both, a '~' in
 * a value becomes a tab. LanguagesFolder picks the folder to search, and FindLanguageFiles lists
 * its ".lng" files with captions derived from their names, sorted by caption.
 */
#include "config/language_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/ascii_text.h"

namespace tessaly {

namespace {

enum class Section { Other, Translations, Custom };

// Only spaces and tabs are trimmed; a CR is removed by Parse before this.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// "Form1.Edit1.Caption" gives {"Form1", "Edit1", "Caption"}; "a..b" gives an empty middle segment,
// each segment trimmed.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> segments;
  while (true) {
    const auto dot = path.find('.');
    segments.emplace_back(Trim(path.substr(0, dot)));
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return segments;
}

void AddTranslation(LanguageFile& file, std::string_view name, std::string_view value) {
  std::vector<std::string> path = SplitPath(Trim(name));
  // At least an object and a property are needed, so a name without a dot is dropped.
  if (path.size() < 2) return;
  // A name with an empty segment, such as "Form1..Caption", is dropped whole.
  if (std::any_of(path.begin(), path.end(), [](const std::string& segment) { return segment.empty(); })) return;
  LanguageTranslation translation;
  translation.property = path.back();
  path.pop_back();
  translation.path = std::move(path);
  // The value is kept untrimmed, blanks around it included.
  translation.value = std::string(value);
  std::replace(translation.value.begin(), translation.value.end(), '~', '\t');
  file.translations.push_back(std::move(translation));
}

}  // namespace

std::optional<std::string> LanguageFile::Custom(std::string_view key) const {
  for (const auto& [name, text] : custom)
    if (EqualsIgnoringAsciiCase(name, key)) return text;
  return std::nullopt;
}

LanguageFile LanguageFile::Parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  LanguageFile file;
  Section section = Section::Other;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    // A header must end in "]" after trimming; an unknown name switches to Other, whose keys are
    // ignored.
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string_view name = Trim(trimmed.substr(1, trimmed.size() - 2));
      section = EqualsIgnoringAsciiCase(name, "Translations") ? Section::Translations
                : EqualsIgnoringAsciiCase(name, "Custom")     ? Section::Custom
                                                              : Section::Other;
      continue;
    }
    // The split uses the untrimmed line, so the value keeps its leading blanks.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = line.substr(equals + 1);
    if (section == Section::Translations) AddTranslation(file, name, value);
    if (section == Section::Custom && !name.empty()) {
      std::string customText(value);
      std::replace(customText.begin(), customText.end(), '~', '\t');
      // Duplicate custom names are all kept; Custom() returns the first.
      file.custom.emplace_back(std::string(name), std::move(customText));
    }
  }
  return file;
}

std::optional<LanguageFile> LanguageFile::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // A language file is small; a damaged or hostile one is read only this far.
  constexpr std::size_t kMaxBytes = 4u << 20;
  std::string text;
  text.resize(kMaxBytes);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return std::nullopt;
  // gcount shrinks the buffer to the bytes actually read; a short read sets eof and fail but not
  // bad.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return Parse(text);
}

std::filesystem::path LanguagesFolder(const std::filesystem::path& programDir) {
  std::error_code ec;
  // Beside the program in a build folder; under share/tessaly once installed.
  for (const std::filesystem::path& folder :
       {programDir / "languages", programDir / ".." / "share" / "tessaly" / "languages"}) {
    // The first existing folder wins; with neither, the program folder itself is searched.
    if (std::filesystem::is_directory(folder, ec)) return folder;
  }
  return programDir;
}

std::vector<LanguageChoice> FindLanguageFiles(const std::filesystem::path& folder) {
  std::vector<LanguageChoice> choices;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    // The extension test ignores case, so "German.LNG" counts; folders and other non-regular
    // entries are skipped.
    if (AsciiUpper(path.extension().string()) != ".LNG" || !it->is_regular_file(ec)) continue;
    std::string caption = AsciiLower(path.stem().string());
    // The caption is the stem with its first letter upper-case and the rest lower-case, so
    // "GERMAN.lng" shows as "German".
    if (!caption.empty()) caption[0] = AsciiUpper(caption[0]);
    choices.push_back({std::move(caption), path});
  }
  // Sorting compares upper-cased captions, so the order ignores case.
  std::sort(choices.begin(), choices.end(), [](const LanguageChoice& a, const LanguageChoice& b) {
    return AsciiUpper(a.caption) < AsciiUpper(b.caption);
  });
  return choices;
}

}  // namespace tessaly
