/*
 * Tests the export settings file in three stages. ExportSettings::Parse turns name=value lines
 * into a lookup. ApplyExportSettings then copies the recognised names onto a StartupRequest and
 * StartupSwitches, resolving relative paths against the current or program directory.
 * ReadExportSettingsFile loads the bytes from disk and reports a missing or unreadable file by
 * name. Row numbers that are not numbers must throw CommandLineError.
 */
#include "config/export_settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "tests/support/param_names.h"

namespace tessaly {
namespace {

using testing::LabelOf;

// Looking one name up in a file's text.
struct LookupCase {
  // value is std::nullopt when Find must report the name as absent; an empty string means the name
  // is present with an empty value.
  const char* label;
  std::string bytes;
  const char* name;
  std::optional<std::string> value;
};

class ExportSettingsLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ExportSettingsLookupTest, FindsValue) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(ExportSettings::Parse(c.bytes).Find(c.name), c.value);
}

// Names match in any case and the first matching line wins. Spaces and tabs around the name and
// the value are trimmed. The value starts after the first '=', so 'Filter=a=b' gives 'a=b'. A
// leading UTF-8 byte-order mark is skipped.
INSTANTIATE_TEST_SUITE_P(ExportSettings, ExportSettingsLookupTest,
                         ::testing::Values(LookupCase{"CrLf", "Format=csv\r\nFilter=a=b\r\n", "Filter", "a=b"},
                                           LookupCase{"Lf", "Format=csv\nFilter=x\n", "Format", "csv"},
                                           LookupCase{"NoFinalLineEnd", "Format=csv\nFilter=x", "Filter", "x"},
                                           LookupCase{"NameInAnyCase", "fOrMaT=csv\r\n", "FORMAT", "csv"},
                                           LookupCase{"FirstLineWins", "Format=csv\nFORMAT=xls\n", "format", "csv"},
                                           LookupCase{"Trimmed", "  Format \t=  csv \t\r\n", "Format", "csv"},
                                           LookupCase{"EmptyValueIsPresent", "FileName=\r\n", "FileName", ""},
                                           LookupCase{"LineWithoutEqualsIgnored", "Format\nFilter=x\n", "Format",
                                                      std::nullopt},
                                           LookupCase{"ByteOrderMarkSkipped",
                                                      "\xEF\xBB\xBF"
                                                      "Format=csv\r\n",
                                                      "Format", "csv"},
                                           LookupCase{"Absent", "Format=csv\n", "Sort", std::nullopt}),
                         LabelOf());

// These paths are only joined into the expected results; no test creates them.
const std::filesystem::path kCurrentDir = "/work/cur";
const std::filesystem::path kProgramDir = "/opt/tessaly";

// Applying a whole file. The expectation starts from what an empty file gives.
struct ApplyCase {
  // expect edits a default-constructed expectation into the result this file's text should
  // produce.
  const char* label;
  std::string bytes;
  void (*expect)(StartupRequest& request, StartupSwitches& switches);
};

class ApplyExportSettingsTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyExportSettingsTest, SetsRequestAndSwitches) {
  const ApplyCase& c = GetParam();
  StartupRequest request;
  request.tablePath = "/data/t.dat";
  StartupSwitches switches;
  ApplyExportSettings(ExportSettings::Parse(c.bytes), kCurrentDir, kProgramDir, request, switches);

  StartupRequest expectedRequest;
  expectedRequest.tablePath = "/data/t.dat";
  // An empty file gives the table path without its extension as the output file and turns the
  // header off. Every case starts from that state.
  expectedRequest.outputFile = "/data/t";
  StartupSwitches expectedSwitches;
  expectedSwitches.addHeaderToExport = false;
  c.expect(expectedRequest, expectedSwitches);
  EXPECT_EQ(request, expectedRequest);
  EXPECT_EQ(switches, expectedSwitches);
}

INSTANTIATE_TEST_SUITE_P(
    ExportSettings, ApplyExportSettingsTest,
    ::testing::Values(
        ApplyCase{"EmptyFileTurnsHeaderOff", "", [](StartupRequest&, StartupSwitches&) {}},
        ApplyCase{"SkipHeaderZeroKeepsHeader", "SkipHeader=0",
                  [](StartupRequest&, StartupSwitches& s) { s.addHeaderToExport = true; }},
        ApplyCase{"SkipHeaderOne", "SkipHeader=1", [](StartupRequest&, StartupSwitches&) {}},
        ApplyCase{"SkipHeaderEmpty", "SkipHeader=", [](StartupRequest&, StartupSwitches&) {}},
        ApplyCase{"FormatGivesOutputBesideTable", "Format=Csv",
                  [](StartupRequest& r, StartupSwitches&) {
                    // The format is stored upper-cased with a leading dot, while the output file
                    // beside the table gets a lower-case extension.
                    r.formatExtension = ".CSV";
                    r.outputFile = "/data/t.csv";
                  }},
        ApplyCase{"EmptyFileNameGivesOutputBesideTable", "Format=xls\nFileName= \n",
                  [](StartupRequest& r, StartupSwitches&) {
                    // A FileName of one space trims to empty and counts as not given, so the
                    // output stays beside the table.
                    r.formatExtension = ".XLS";
                    r.outputFile = "/data/t.xls";
                  }},
        ApplyCase{"FileNameKeepsCase", "Format=csv\nFileName=Out/Report.CSV",
                  [](StartupRequest& r, StartupSwitches&) {
                    // A relative FileName is joined to the current directory with its case kept,
                    // and Format does not change its extension.
                    r.formatExtension = ".CSV";
                    r.outputFile = "/work/cur/Out/Report.CSV";
                  }},
        ApplyCase{"AbsoluteFileName", "FileName=/tmp/x.csv",
                  [](StartupRequest& r, StartupSwitches&) { r.outputFile = "/tmp/x.csv"; }},
        ApplyCase{"Rows", "FirstRow=10\nLastRow= 20 ",
                  [](StartupRequest& r, StartupSwitches&) {
                    // Values are trimmed before they are read as numbers, so ' 20 ' gives 20;
                    // empty values leave the rows unset.
                    r.firstRow = 10;
                    r.lastRow = 20;
                  }},
        ApplyCase{"RowsEmpty", "FirstRow=\nLastRow=", [](StartupRequest&, StartupSwitches&) {}},
        ApplyCase{"FilterFieldListSort", "Filter=Name = 'x'\nFieldList=Name; City\nSort=name",
                  [](StartupRequest& r, StartupSwitches&) {
                    // Filter and FieldList are copied as written, while Sort is upper-cased.
                    r.filter = "Name = 'x'";
                    r.fieldList = "Name; City";
                    r.sort = "NAME";
                  }},
        ApplyCase{"Credentials", "Password=Pw\nMDBUserID=admin\nmdbpassword=Sec",
                  [](StartupRequest&, StartupSwitches& s) {
                    s.password = "Pw";
                    s.accessUserId = "admin";
                    s.accessPassword = "Sec";
                  }},
        ApplyCase{"CreateTableAndRecNoOff", "CreateTableSQL=0\nIncludeRecNoInExport=0",
                  [](StartupRequest&, StartupSwitches& s) {
                    // Only the exact value 0 turns these switches off; 'no' or an empty value
                    // leave them on.
                    s.createTableStatement = false;
                    s.includeRecordNumber = false;
                  }},
        ApplyCase{"CreateTableAndRecNoOnForOtherValues",
                  "CreateTableSQL=no\nIncludeRecNoInExport=", [](StartupRequest&, StartupSwitches&) {}},
        ApplyCase{"BreakAndSchemaOn", "BreakExportOnException=1\nAddDBSchemaToSQLExport=1\nDBSchemaToSQLExport=[sales]",
                  [](StartupRequest&, StartupSwitches& s) {
                    // Only the exact value 1 turns these on; 'yes' and 'true' do not. A schema is
                    // taken as written, brackets included, and even an empty schema is assigned.
                    s.breakExportOnException = true;
                    s.addDbSchemaToSqlExport = true;
                    s.dbSchema = "[sales]";
                  }},
        ApplyCase{"BreakAndSchemaOffForOtherValues", "BreakExportOnException=yes\nAddDBSchemaToSQLExport=true",
                  [](StartupRequest&, StartupSwitches&) {}},
        ApplyCase{"EmptySchemaIsSet",
                  "DBSchemaToSQLExport=", [](StartupRequest&, StartupSwitches& s) { s.dbSchema = ""; }},
        ApplyCase{"LanguageInProgramFolder", "Language=Deutsch.lng",
                  [](StartupRequest&, StartupSwitches& s) { s.languageFile = "/opt/tessaly/Deutsch.lng"; }},
        ApplyCase{"CsvTabAndQualifier", "CSVExportDelimiter={tab}\nCSVExportQualifier='",
                  [](StartupRequest&, StartupSwitches& s) {
                    // The token {tab} gives a tab. Only the first character of a value is used,
                    // and an empty qualifier leaves the qualifier unchanged.
                    s.csvDelimiter = '\t';
                    s.csvQualifier = '\'';
                  }},
        ApplyCase{"CsvFirstCharacterOnly", "CSVExportDelimiter=;;\nCSVExportQualifier=",
                  [](StartupRequest&, StartupSwitches& s) { s.csvDelimiter = ';'; }},
        ApplyCase{"CodePageOem", "CodePage=oem",
                  [](StartupRequest&, StartupSwitches& s) { s.codePage = DisplayCodePage::Oem; }}),
    LabelOf());

// ExportSource values, compared upper-cased; anything unknown is the Data grid.
struct SourceCase {
  const char* value;
  ExportSource source;
};

class ExportSourceTest : public ::testing::TestWithParam<SourceCase> {};

// Each value is applied to a fresh request, so the source seen comes only from this one line.
TEST_P(ExportSourceTest, SelectsGrid) {
  StartupRequest request;
  StartupSwitches switches;
  ApplyExportSettings(ExportSettings::Parse(std::string("ExportSource=") + GetParam().value), kCurrentDir, kProgramDir,
                      request, switches);
  EXPECT_EQ(request.source, GetParam().source);
}

// After trimming and upper-casing, these cases accept G, GEN and GENERAL for General, and S,
// STRUCT and STRUCTURE for Structure. GENERALS, KEYS and an empty value fall back to Data.
INSTANTIATE_TEST_SUITE_P(
    ExportSettings, ExportSourceTest,
    ::testing::Values(SourceCase{"G", ExportSource::General}, SourceCase{"gen", ExportSource::General},
                      SourceCase{" General ", ExportSource::General}, SourceCase{"s", ExportSource::Structure},
                      SourceCase{"Struct", ExportSource::Structure}, SourceCase{"structure", ExportSource::Structure},
                      SourceCase{"keys", ExportSource::Data}, SourceCase{"GENERALS", ExportSource::Data},
                      SourceCase{"", ExportSource::Data}));

// A row number that is none would otherwise export the whole table.
TEST(ApplyExportSettings, RowsThatAreNoNumbersAreAnError) {
  // A word, a fraction, a negative number and a value above the 32-bit signed range must all throw
  // CommandLineError.
  for (const char* bytes : {"FirstRow=ten", "LastRow=2.5", "LastRow=-5", "FirstRow=99999999999"}) {
    StartupRequest request;
    StartupSwitches switches;
    EXPECT_THROW(ApplyExportSettings(ExportSettings::Parse(bytes), kCurrentDir, kProgramDir, request, switches),
                 CommandLineError)
        << bytes;
  }
}

// CodePage=ANSI does not reset an earlier Oem, and an empty delimiter keeps the ',' already set.
// Switches the file does not name keep their values.
TEST(ApplyExportSettings, LeavesUnnamedSettingsAlone) {
  StartupRequest request;
  StartupSwitches switches;
  switches.codePage = DisplayCodePage::Oem;
  switches.languageFile = "/opt/tessaly/fr.lng";
  switches.dbSchema = "[dbo]";
  switches.csvDelimiter = ',';
  ApplyExportSettings(ExportSettings::Parse("CodePage=ANSI\nCSVExportDelimiter=\n"), kCurrentDir, kProgramDir, request,
                      switches);
  EXPECT_EQ(switches.codePage, DisplayCodePage::Oem);
  EXPECT_EQ(switches.languageFile, "/opt/tessaly/fr.lng");
  EXPECT_EQ(switches.dbSchema, "[dbo]");
  EXPECT_EQ(switches.csvDelimiter, ',');
}

class ReadExportSettingsFileTest : public ::testing::Test {
 protected:
  // The directory name includes the process id so that concurrent test processes do not share
  // files. TearDown removes the directory again.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tessaly-export-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

// The file is written in binary with CRLF line ends and a byte above 0x7F. The value must come
// back byte for byte, and the line without '=' must be ignored.
TEST_F(ReadExportSettingsFileTest, ReadsBytesOfFile) {
  std::ofstream(dir_ / "export.ini", std::ios::binary)
      << "Format=csv\r\nFilter=City = 'Z\xFCrich'\r\nnot a setting\r\n";
  const ExportSettings settings = ReadExportSettingsFile(dir_ / "export.ini");
  EXPECT_EQ(settings.Value("format"), "csv");
  EXPECT_EQ(settings.Value("Filter"), "City = 'Z\xFCrich'");
}

TEST_F(ReadExportSettingsFileTest, MissingOrUnreadableFileNamesIt) {
  struct Case {
    std::filesystem::path file;
    std::string ending;
  };
  // A directory named folder.ini exists but cannot be read as a file, which leads to the second
  // message.
  std::filesystem::create_directories(dir_ / "folder.ini");
  for (const Case& c :
       {Case{dir_ / "missing.ini", "\" does not exist."}, Case{dir_ / "folder.ini", "\" cannot be read."}}) {
    try {
      ReadExportSettingsFile(c.file);
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const CommandLineError& e) {
      // The message quotes the full path and ends with the reason that applies to each case.
      EXPECT_EQ(std::string(e.what()), "Export settings file \"" + c.file.string() + c.ending);
    }
  }
}

}  // namespace
}  // namespace tessaly
