// Every shared fixture table exported to CSV, JSON, XML and a UTF-8 SQL script, read back
// by Python's own csv, json, xml.etree and sqlite3 modules (tests/consumers/read_back.py)
// and compared value by value with the table's expected values: strings after decoding,
// numbers exactly (BCD as decimal text), dates and times to the millisecond, Null against
// empty, memos and blobs byte for byte; the PostgreSQL and My SQL scripts loaded into real
// servers too when scripts/start-test-databases.sh runs them. What a target cannot hold is
// listed in docs/exporting.md and counted apart by the script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "export/sql_export.h"
#include "export/text_writers.h"
#include "model/table_document.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

constexpr const char* kPython = "/usr/bin/python3";

using testing::CommandResult;
using testing::RunCommand;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Dates and times in ISO order, which the script reads without a locale.
Locale IsoLocale() {
  Locale locale;
  locale.SetShortDatePattern("%Y-%m-%d");
  locale.longTimePattern = "%H:%M:%S";
  return locale;
}

const char* const kTables[] = {"alltypes",   "numbers",    "latin7",     "empty",      "noblob",     "crypt6",
                               "old0",       "old1",       "old2",       "old3",       "old4",       "old5",
                               "random/r01", "random/r02", "random/r03", "random/r04", "random/r05", "random/r06",
                               "random/r07", "random/r08", "random/r09", "random/r10", "random/r11", "random/r12"};

class ConsumerReadBack : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsumerReadBack, EveryValueReadsBackEqual) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  if (!fs::exists(kPython)) GTEST_SKIP() << kPython << " is not installed";
  const fs::path table = *dir / (std::string(GetParam()) + ".dat");
  const fs::path expectedFile = *dir / (std::string(GetParam()) + ".expected.json");
  std::ifstream in(expectedFile);
  const nlohmann::json expected = nlohmann::json::parse(in);
  if (!expected["error"].is_null()) GTEST_SKIP() << "the table does not open, on purpose";

  // Copied under a name of its own per run: the SQL table is named after the file.
  ScratchDir out;
  const std::string stem = table.stem().string() + "_" + std::to_string(::getpid());
  for (const char* extension : {".dat", ".blb"}) {
    const fs::path from = fs::path(table).replace_extension(extension);
    if (fs::exists(from)) fs::copy_file(from, out / (stem + extension));
  }
  const Locale locale = IsoLocale();
  TableDocument document(locale);
  LoadOptions options;
  if (expected["password"].is_string()) options.passwords.commandLine = expected["password"];
  const auto error = document.Load((out / (stem + ".dat")).string(), options);
  ASSERT_FALSE(error.has_value()) << *error;

  Settings settings;
  settings.addHeaderToExport = false;
  ASSERT_EQ(settings.exportCodePage, ExportCodePage::Utf8);  // the default
  ExportHost host(document, settings, locale);
  for (const auto& [extension, writer] :
       {std::pair{".csv", &ExportToCSV}, std::pair{".json", &ExportToJSON}, std::pair{".xml", &ExportToXML}}) {
    ExportJob job;
    job.fileName = (out / (stem + extension)).string();
    writer(host, job, document.Data());
  }
  std::string command = std::string(kPython) + " " + Quoted(fs::path(TESSALY_CONSUMER_SCRIPTS) / "read_back.py") + " " +
                        Quoted(expectedFile);
  for (const char* extension : {"csv", "json", "xml"})
    command += std::string(" --") + extension + " " + Quoted(out / (stem + "." + extension));
  // SQL-92 goes into SQLite through Python's module; the PostgreSQL and My SQL scripts into
  // the servers of scripts/start-test-databases.sh when they run.
  struct Target {
    const char* option;
    SqlDialect dialect;
    const char* environment;
  };
  for (const Target& target :
       {Target{"sqlite", SqlDialect::Sql92, nullptr}, Target{"postgresql", SqlDialect::PostgreSql, "TESSALY_PG_URI"},
        Target{"mariadb", SqlDialect::MySql, "TESSALY_MYSQL_HOST"}}) {
    if (target.environment != nullptr && std::getenv(target.environment) == nullptr) continue;
    Settings dialectSettings = settings;
    dialectSettings.sqlFormat = target.dialect;
    ExportHost dialectHost(document, dialectSettings, locale);
    ExportJob sql;
    sql.fileName = (out / (stem + "." + target.option + ".sql")).string();
    ExportToSQL(dialectHost, sql, false);
    command += std::string(" --") + target.option + " " + Quoted(sql.fileName);
  }
  const CommandResult run = RunCommand(command);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  if (run.exitCode == 0) std::cout << run.output;  // what was compared and which limits were met
}

INSTANTIATE_TEST_SUITE_P(Shared, ConsumerReadBack, ::testing::ValuesIn(kTables), [](const auto& p) {
  std::string name = p.param;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
});

}  // namespace
}  // namespace tessaly
