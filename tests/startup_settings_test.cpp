// Start-up around the settings file: what the file-name box shows first, the settings file
// read before the command line, and switches that override settings for the run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "config/command_line.h"
#include "config/startup_settings.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

using testing::ScratchDir;

// InitialFileName prefers the first recent file, then a table found in the folder, then
// "tablename.dat" in the program folder.
TEST(InitialFileName, RecentThenFirstTableOfTheFolderThenTheProgramFolder) {
  ScratchDir dir;
  Settings settings;
  EXPECT_EQ(InitialFileName(settings, dir.Path(), "/opt/tessaly"), "/opt/tessaly/tablename.dat");
  std::ofstream(dir / "notes.txt") << "x";
  std::ofstream(dir / "orders.DAT") << "x";
  std::ofstream(dir / "customers.dat") << "x";
  // A directory named "archive.dat" is created; the expected result shows it is passed over in
  // favour of customers.dat.
  std::filesystem::create_directory(dir / "archive.dat");
  EXPECT_EQ(InitialFileName(settings, dir.Path(), "/opt/tessaly"), (dir / "customers.dat").string());
  // A recent list wins over the tables in the folder.
  settings.recent = {"/data/last.dat", "/data/older.dat"};
  EXPECT_EQ(InitialFileName(settings, dir.Path(), "/opt/tessaly"), "/data/last.dat");
  // A folder that does not exist falls back to the program folder, the same as an empty one.
  EXPECT_EQ(InitialFileName(Settings{}, dir / "missing", "/p"), "/p/tablename.dat");
}

TEST(StartupSettings, SettingsFileIsReadAndTheCommandLineOverridesIt) {
  ScratchDir dir;
  // The file goes under XDG_CONFIG_HOME/Korvath/tessaly, the path the userFile check below expects
  // LoadStartupSettings to find.
  const auto folder = dir / "config" / "Korvath" / "tessaly";
  std::filesystem::create_directories(folder);
  // CRLF line ends; 59 is the character code of ';', and the checks below expect SQLFormat=3 to
  // become PostgreSql.
  std::ofstream(folder / "tessaly.ini") << "[Export]\r\nCSVDelimiter=59\r\nAddHeaderToExport=0\r\n"
                                        << "SQLFormat=3\r\n[Recent]\r\nCount=1\r\nItem1=/data/t.dat\r\n";
  // The previous value is copied before setenv, because getenv's pointer may not survive it, and
  // is restored right after loading so later tests see the old environment.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  StartupSettings startup = LoadStartupSettings("/opt/tessaly");
  if (saved != nullptr)
    ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");

  Settings& settings = startup.settings;
  EXPECT_EQ(startup.file.userFile, folder / "tessaly.ini");
  EXPECT_EQ(settings.csvDelimiter, ';');
  EXPECT_FALSE(settings.addHeaderToExport);
  EXPECT_EQ(settings.sqlFormat, SqlDialect::PostgreSql);
  EXPECT_EQ(settings.recent, std::vector<std::string>{"/data/t.dat"});
  // The file names no default folder, so the program folder passed to LoadStartupSettings is
  // expected.
  EXPECT_EQ(settings.defaultDir, "/opt/tessaly");

  // Without switches the file's values stay; a switch overrides only what it names.
  const ParsedCommandLine plain =
      ParseCommandLine({"/data/t.dat", "/E", "csv"}, "/", "/", SwitchesFromSettings(settings));
  // Switches go to a copy so that settings stays as loaded for the second parse.
  Settings unchanged = settings;
  ApplySwitches(plain.switches, unchanged);
  EXPECT_FALSE(unchanged.addHeaderToExport);
  EXPECT_EQ(unchanged.csvDelimiter, ';');
  const ParsedCommandLine noCreate =
      ParseCommandLine({"/data/t.dat", "/E", "sql", "/NOCREATE"}, "/", "/", SwitchesFromSettings(settings));
  // The switches start from SwitchesFromSettings(settings), so /NOCREATE turns off table creation
  // while the file's ';' delimiter survives.
  ApplySwitches(noCreate.switches, settings);
  EXPECT_FALSE(settings.createTableSQL);
  EXPECT_EQ(settings.csvDelimiter, ';');
}

}  // namespace
}  // namespace tessaly
