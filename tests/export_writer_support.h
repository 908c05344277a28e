// Small tables for the text export tests: written with the fixture writer, loaded through
// TableDocument with an explicit locale, exported through an ExportHost over them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_host.h"
#include "model/settings.h"
#include "model/table_document.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly::testing {

namespace fx = tessaly::fixture;

class ExportTable {
 public:
  ExportTable(const std::vector<fx::FieldSpec>& fields, const std::vector<std::vector<fx::FixtureValue>>& records,
              const Locale& locale = Locale())
      : locale_(locale), document_(locale_) {
    fx::TableSpec spec;
    spec.fields = fields;
    {
      fx::TableWriter writer(dir_ / "t.dat", spec);
      for (const auto& record : records) writer.AppendRecord(record);
      writer.Finish();
    }
    const auto error = document_.Load((dir_ / "t.dat").string(), LoadOptions{});
    if (error) ADD_FAILURE() << *error;
    host_ = std::make_unique<ExportHost>(document_, settings, locale_);
  }

  Settings settings;
  ExportHost& Host() { return *host_; }
  TableDocument& Document() { return document_; }
  DataGridModel& Data() { return document_.Data(); }
  TextGridModel& Structure() { return document_.Structure(); }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  const ScratchDir& Dir() const { return dir_; }

 private:
  ScratchDir dir_;
  Locale locale_;
  TableDocument document_;
  std::unique_ptr<ExportHost> host_;
};

// Lines of a file split at CR LF (the final CR LF ends the last line).
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", start)) {
    lines.push_back(bytes.substr(start, at - start));
    start = at + 2;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

inline std::vector<std::string> FileLines(const std::string& path) { return CrLfLines(ReadWholeFile(path)); }

}  // namespace tessaly::testing
