// Helpers of the consumer tests, which read exported files back with independent
// programs: running a command, and every shared fixture table loaded with its host.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_host.h"
#include "model/settings.h"
#include "model/table_document.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/run_command.h"

namespace tessaly::testing {

// The parts of the text between the separators (an empty last part after a final one).
inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The bytes as upper-case hex digits, as the databases' hex functions give them.
inline std::string UpperHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

inline bool HaveProgram(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null").exitCode == 0;
}

inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One opened shared fixture: the document, settings and host to export it with.
struct LoadedFixture {
  std::string name;
  Locale locale;
  Settings settings;
  TableDocument document{locale};
  std::unique_ptr<ExportHost> host;
};

// Calls use(fixture) for every shared fixture that opens (the tables of random/ too);
// returns the number of tables, or -1 when the fixtures are absent.
inline int ForEachSharedFixture(const std::function<void(LoadedFixture&)>& use) {
  const auto dir = SharedFixturesDir();
  if (!dir) return -1;
  int tables = 0;
  for (const auto& folder : {*dir, *dir / "random"}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".dat") continue;
      std::ifstream in(std::filesystem::path(entry.path()).replace_extension(".expected.json"));
      const nlohmann::json expected = nlohmann::json::parse(in);
      if (!expected["error"].is_null()) continue;
      LoadedFixture fixture;
      fixture.name = entry.path().stem().string();
      LoadOptions options;
      if (!expected["password"].is_null()) options.passwords.commandLine = expected["password"];
      if (fixture.document.Load(entry.path().string(), options)) continue;
      fixture.host = std::make_unique<ExportHost>(fixture.document, fixture.settings, fixture.locale);
      ++tables;
      use(fixture);
    }
  }
  return tables;
}

}  // namespace tessaly::testing
