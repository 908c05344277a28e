/*
 * Turns start-up text into the paths and numbers a StartupRequest holds. Format names become
 * upper-case extension keys, typed paths are made absolute against the current folder, and row
 * numbers are parsed strictly. RequireRowNumber builds on ParseRowNumber and turns any negative
 * result into a CommandLineError.
 */
#include "config/startup_request.h"
#include "base/ascii_text.h"

#include <charconv>
#include <filesystem>

namespace tessaly {

std::string FormatExtensionOf(std::string_view formatName) { return "." + AsciiUpper(formatName); }

std::string DefaultOutputFile(std::string_view tablePath, std::string_view formatExtension) {
  std::string extension(formatExtension);
  for (char& c : extension) {
    // Only ASCII A–Z are lowered; other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::filesystem::path output(tablePath);
  // replace_extension also adds the extension to a path that has none: "t" with ".CSV" gives
  // "t.csv".
  output.replace_extension(extension);
  return output.string();
}

std::string AbsolutePath(std::string_view path, const std::filesystem::path& currentDir) {
  if (path.empty()) return {};
  return (currentDir / std::filesystem::path(path)).lexically_normal().string();
}

std::string OutputTarget(std::string_view typed, std::string_view formatExtension,
                         const std::filesystem::path& currentDir) {
  // The comparison is case-sensitive, which holds because FormatExtensionOf always yields upper
  // case.
  if (formatExtension == ".ADO" && typed.find('=') != std::string_view::npos) return std::string(typed);
  return AbsolutePath(typed, currentDir);
}

std::string LanguageFilePath(const std::filesystem::path& programDir, std::string_view name) {
  if (name.empty()) return {};
  return (programDir / std::filesystem::path(name)).string();
}

int ParseRowNumber(std::string_view text) {
  // A leading "+" is an integer too, but from_chars does not take it.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Trailing text such as "12a", an int overflow and "+-5" (whose "+" was kept) all give -1.
  if (text.empty() || error != std::errc() || stop != end) return -1;
  return value;
}

int RequireRowNumber(std::string_view text, std::string_view name) {
  const int value = ParseRowNumber(text);
  // Both a typed negative such as "-3" and the -1 of unreadable text are refused here.
  if (value < 0)
    throw CommandLineError(std::string(name) + " takes a row number of 0 or more, not \"" + std::string(text) + "\".");
  return value;
}

}  // namespace tessaly
