/*
 * Keeps an INI file as an ordered list of sections, each an ordered list of key/value pairs, so
 * parsing and formatting back preserve the order and every key this program does not use. Parse
 * walks the text line by line, tracking the section that takes keys by index; Read caps how much
 * is read and Load turns a failed read into an empty file. Find, Set and EraseSection all locate
 * sections through FindSection, a linear scan that ignores ASCII case. Format writes the lists
 * back, quoting any value that parsing would otherwise alter, so a Set value survives a save and
 * reload.
 */
#include "config/ini_file.h"

#include <algorithm>
#include <fstream>

#include "base/ascii_text.h"

namespace tessaly {

namespace {

// At least two characters are required, so a lone '"' is not taken as an empty quoted value.
bool IsQuoted(std::string_view value) { return value.size() >= 2 && value.front() == '"' && value.back() == '"'; }

std::string_view Unquoted(std::string_view value) {
  return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// A value that reading would change (trimmed blanks, stripped quotes) is written in quotes.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  // A value like " a" or "\"x\"" would come back as "a" or x after parsing, so it is quoted,
  // making the written form "\" a\"".
  return kBlanks.find(value.front()) != std::string_view::npos ||
         kBlanks.find(value.back()) != std::string_view::npos || IsQuoted(value);
}

// The text as one line: a line break inside it would start a line of its own.
std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  IniFile ini;
  // Index of the section that takes keys; none before the first header or after a damaged one.
  constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
  // kNoSection is reset at every header line, so keys under a header without "]" or with a blank
  // name go nowhere.
  std::size_t current = kNoSection;
  while (!bytes.empty()) {
    const auto lineEnd = bytes.find('\n');
    const std::string_view line = TrimBlanks(bytes.substr(0, lineEnd));
    bytes.remove_prefix(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      current = kNoSection;
      const auto close = line.find(']');
      if (close == std::string_view::npos) continue;
      const std::string_view name = TrimBlanks(line.substr(1, close - 1));
      if (name.empty()) continue;
      // A repeated header continues the first section of that name, whose keys already read keep
      // priority.
      if (const Section* existing = ini.FindSection(name)) {
        // An index is kept rather than a pointer, because pushing a new section may reallocate and
        // move the vector.
        current = static_cast<std::size_t>(existing - ini.sections_.data());
      } else {
        ini.sections_.push_back({std::string(name), {}});
        current = ini.sections_.size() - 1;
      }
      continue;
    }
    const auto equals = line.find('=');
    if (current == kNoSection || equals == std::string_view::npos) continue;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    Section& section = ini.sections_[current];
    const bool known = std::any_of(section.entries.begin(), section.entries.end(),
                                   [key](const auto& entry) { return EqualsIgnoringAsciiCase(entry.first, key); });
    // A blank key, or one already in the section in any case, is skipped, so the first wins.
    if (key.empty() || known) continue;
    // Quotes are stripped after trimming, so  "\" x \""  with blanks outside gives " x " with its
    // inner blanks.
    section.entries.emplace_back(std::string(key), std::string(Unquoted(TrimBlanks(line.substr(equals + 1)))));
  }
  return ini;
}

IniFile IniFile::Load(const std::filesystem::path& file) { return Read(file).value_or(IniFile()); }

std::optional<IniFile> IniFile::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char chunk[1 << 16];
  // Chunks of 64 KiB are read until the cap; at the 16 MiB cap that is at most 256 chunks.
  while (bytes.size() < kMaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
    // The last chunk is cut so the text never exceeds kMaxFileBytes; the rest of a larger file is
    // ignored.
    bytes.append(chunk, std::min(static_cast<std::size_t>(in.gcount()), kMaxFileBytes - bytes.size()));
  }
  // Reaching the end sets eof and fail, which are normal; only bad counts as a failed read.
  if (in.bad()) return std::nullopt;
  return Parse(bytes);
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (!found) return std::nullopt;
  for (const auto& [name, value] : found->entries) {
    if (EqualsIgnoringAsciiCase(name, key)) return value;
  }
  return std::nullopt;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* target = FindSection(section);
  if (!target) {
    // A new section goes at the end, with the name in the case given here.
    sections_.push_back({std::string(section), {}});
    target = &sections_.back();
  }
  for (auto& [name, old] : target->entries) {
    if (EqualsIgnoringAsciiCase(name, key)) {
      // The key keeps its original spelling; only its value changes.
      old = value;
      return;
    }
  }
  target->entries.emplace_back(std::string(key), std::string(value));
}

void IniFile::EraseSection(std::string_view section) {
  // Every section matching the name in any case is removed.
  std::erase_if(sections_, [section](const Section& s) { return EqualsIgnoringAsciiCase(s.name, section); });
}

std::string IniFile::Format() const {
  std::string out;
  for (const Section& section : sections_) {
    // A blank line separates sections but none precedes the first one.
    if (!out.empty()) out += "\r\n";
    out += "[" + OneLine(section.name) + "]\r\n";
    for (const auto& [key, value] : section.entries) {
      const std::string line = OneLine(value);
      // Quoting is judged on the value after line breaks are turned into blanks, since that is
      // what gets written.
      const std::string quote = NeedsQuotes(line) ? "\"" : "";
      out += OneLine(key) + "=" + quote + line + quote + "\r\n";
    }
  }
  return out;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  for (Section& section : sections_) {
    if (EqualsIgnoringAsciiCase(section.name, name)) return &section;
  }
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& section : sections_) {
    if (EqualsIgnoringAsciiCase(section.name, name)) return &section;
  }
  return nullptr;
}

}  // namespace tessaly
