/*
 * Tests ParseCommandLine, which turns an argument list plus a current folder and a program folder
 * into a ParsedCommandLine holding the request, the switch set, an error text and help and version
 * flags. The parameterised suites cover three things: positional export mode (table, /E, format,
 * output), single switches, and slash spellings set against GNU long options, which must give
 * equal structures. Further tests cover error messages, export-settings files read from a
 * temporary current folder, and the text helpers LocaleTextToTable, MessageToLocale and
 * ConvertCommandLineTexts. Parse pins both folders to fixed absolute paths, so expected paths can
 * be written literally.
 */
#include "config/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "config/command_line_text.h"
#include "model/code_page.h"
#include "tests/support/param_names.h"

namespace tessaly {
namespace {

using testing::LabelOf;

using Args = std::vector<std::string>;

// Relative table, output and data-source paths resolve against kCurrentDir, and a relative /LANG
// file against kProgramDir, as the expected paths below show.
const std::filesystem::path kCurrentDir = "/home/u/data";
const std::filesystem::path kProgramDir = "/opt/tessaly";

// Parses with the two fixed folders and the default switch set.
ParsedCommandLine Parse(const Args& args) { return ParseCommandLine(args, kCurrentDir, kProgramDir); }

// Export mode: the table path, batch flag, format extension and output file it gives.
struct ExportCase {
  // Used by LabelOf as the test name, so it must be unique within the suite.
  const char* label;
  Args args;
  bool batch;
  // Expected as an absolute, normalised path, or empty when the arguments name no table.
  const char* tablePath;
  // Upper-case with a leading dot, such as ".CSV", and empty when the line is not an export.
  const char* formatExtension;
  // Expected output path. By default it is the table path with its extension replaced by the
  // format in lower case.
  const char* outputFile;
};

class ExportModeTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportModeTest, GivesTableFormatAndOutput) {
  const ExportCase& c = GetParam();
  // Checks only the fields this suite lists; SwitchTest compares the whole structures.
  const ParsedCommandLine parsed = Parse(c.args);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.request.batch, c.batch);
  EXPECT_EQ(parsed.request.tablePath, c.tablePath);
  EXPECT_EQ(parsed.request.formatExtension, c.formatExtension);
  EXPECT_EQ(parsed.request.outputFile, c.outputFile);
}

// /E or /e counts only as the second argument, and only when a format follows it. A fourth
// argument that is a switch is not taken as the output. For the ADO format a connection string
// stays as typed while a plain file name is resolved. A switch in the table position leaves no
// table at all, and an unknown first argument starting with a slash is taken as a path.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ExportModeTest,
    ::testing::Values(
        ExportCase{"NoParameters", {}, false, "", "", ""},
        ExportCase{"TableOnly", {"t.dat"}, false, "/home/u/data/t.dat", "", ""},
        ExportCase{"RelativeTableNormalised", {"../x/./t.dat"}, false, "/home/u/x/t.dat", "", ""},
        ExportCase{"DefaultOutputUsesLowerCaseExtension",
                   {"T.dat", "/e", "csv"},
                   true,
                   "/home/u/data/T.dat",
                   ".CSV",
                   "/home/u/data/T.csv"},
        ExportCase{
            "TableWithoutExtension", {"t", "/E", "Xlsx"}, true, "/home/u/data/t", ".XLSX", "/home/u/data/t.xlsx"},
        ExportCase{"OutputKeepsItsCase",
                   {"t.dat", "/e", "csv", "Out.TXT"},
                   true,
                   "/home/u/data/t.dat",
                   ".CSV",
                   "/home/u/data/Out.TXT"},
        ExportCase{"AbsoluteTableAndOutput",
                   {"/srv/db/t.dat", "/E", "csv", "/tmp/Out.csv"},
                   true,
                   "/srv/db/t.dat",
                   ".CSV",
                   "/tmp/Out.csv"},
        ExportCase{"ConnectionStringStaysAsTyped",
                   {"t.dat", "/E", "ado", "DSN=shop;UID=me"},
                   true,
                   "/home/u/data/t.dat",
                   ".ADO",
                   "DSN=shop;UID=me"},
        ExportCase{"DataSourcePathIsAPath",
                   {"t.dat", "/E", "ado", "shop.db"},
                   true,
                   "/home/u/data/t.dat",
                   ".ADO",
                   "/home/u/data/shop.db"},
        ExportCase{"SwitchInOutputPlaceIsNoOutput",
                   {"t.dat", "/e", "csv", "/t"},
                   true,
                   "/home/u/data/t.dat",
                   ".CSV",
                   "/home/u/data/t.csv"},
        ExportCase{"ExportModeOnlyInSecondPlace", {"t.dat", "/T", "/E", "csv"}, false, "/home/u/data/t.dat", "", ""},
        ExportCase{"SwitchInTablePlaceIsNoTable", {"/NOINI", "t.dat"}, false, "", "", ""},
        ExportCase{"UnknownSlashParameterIsAPath", {"/e", "x"}, false, "/e", "", ""},
        ExportCase{"ExportWithoutFormatIsNoExport", {"t.dat", "/e"}, false, "/home/u/data/t.dat", "", ""}),
    LabelOf());

// Switch effects, compared on the whole request and switch set.
struct SwitchCase {
  // Used by LabelOf as the test name.
  const char* label;
  Args args;
  // Edits a default-constructed request and switch set into exactly what parsing should produce; a
  // capture-free lambda converts to this pointer.
  void (*expect)(StartupRequest& request, StartupSwitches& switches);
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// Puts "t.dat" in front of every case so a table is always named, then compares the whole request
// and switch set, so any field set by mistake fails the test.
TEST_P(SwitchTest, SetsOnlyWhatItNames) {
  const SwitchCase& c = GetParam();
  Args args{"t.dat"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  StartupRequest request;
  // Parsing resolves "t.dat" against kCurrentDir, so the expected request must carry the absolute
  // path.
  request.tablePath = "/home/u/data/t.dat";
  StartupSwitches switches;
  c.expect(request, switches);

  const ParsedCommandLine parsed = Parse(args);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.request, request);
  EXPECT_EQ(parsed.switches, switches);
}

// Switch names match in any case. /NORECNOS is accepted where the spelling test uses /NORECNO, and
// /PASS= keeps the case of its value and any later '='. A relative /LANG file resolves in the
// program folder. Row values accept a leading '+', and the last row switch or code page given
// wins. "AnsiAfterOem" expects the defaults, so /ANSI restores the default code page. Paths
// beginning with a slash are not switches.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SwitchTest,
    ::testing::Values(
        SwitchCase{"None", {}, [](StartupRequest&, StartupSwitches&) {}},
        SwitchCase{"HeaderOff", {"/t"}, [](StartupRequest&, StartupSwitches& s) { s.addHeaderToExport = false; }},
        SwitchCase{
            "NoCreate", {"/NoCreate"}, [](StartupRequest&, StartupSwitches& s) { s.createTableStatement = false; }},
        SwitchCase{"NoIni", {"/noini"}, [](StartupRequest&, StartupSwitches& s) { s.saveSettingsAtExit = false; }},
        SwitchCase{"NoRecNoByPrefix",
                   {"/NORECNOS"},
                   [](StartupRequest&, StartupSwitches& s) { s.includeRecordNumber = false; }},
        SwitchCase{"LowerCasePasswordKeepsCase",
                   {"/pass=SeCrEt=1"},
                   [](StartupRequest&, StartupSwitches& s) { s.password = "SeCrEt=1"; }},
        SwitchCase{"LanguageInProgramFolder",
                   {"/lang=Deutsch.lng"},
                   [](StartupRequest&, StartupSwitches& s) { s.languageFile = "/opt/tessaly/Deutsch.lng"; }},
        SwitchCase{"AbsoluteLanguageFile",
                   {"/LANG=/usr/share/tessaly/fr.lng"},
                   [](StartupRequest&, StartupSwitches& s) { s.languageFile = "/usr/share/tessaly/fr.lng"; }},
        SwitchCase{"Rows",
                   {"/ROWFIRST=5", "/rowlast=+20"},
                   [](StartupRequest& r, StartupSwitches&) {
                     // "+20" parses as 20.
                     r.firstRow = 5;
                     r.lastRow = 20;
                   }},
        SwitchCase{"LaterRowOverridesEarlier",
                   {"/ROWFIRST=5", "/ROWFIRST=6", "/ROWLAST=7"},
                   [](StartupRequest& r, StartupSwitches&) {
                     // The second /ROWFIRST replaces the first, and /ROWLAST is independent of
                     // both.
                     r.firstRow = 6;
                     r.lastRow = 7;
                   }},
        SwitchCase{"LaterCodePageWins",
                   {"/ANSI", "/oem"},
                   [](StartupRequest&, StartupSwitches& s) { s.codePage = DisplayCodePage::Oem; }},
        SwitchCase{"AnsiAfterOem", {"/OEM", "/ANSI"}, [](StartupRequest&, StartupSwitches&) {}},
        SwitchCase{"PathsAreNoSwitches", {"/tmp/x", "/t.dat", "word"}, [](StartupRequest&, StartupSwitches&) {}}),
    LabelOf());

// After "t.dat /E sql out.sql", switches in later positions still take effect, and the output
// resolves against the current folder.
TEST(CommandLine, SwitchesAfterExportModeApplyAnywhere) {
  const ParsedCommandLine parsed = Parse({"t.dat", "/E", "sql", "out.sql", "/NOCREATE", "/ROWLAST=3", "/T"});
  EXPECT_EQ(parsed.request.outputFile, "/home/u/data/out.sql");
  EXPECT_FALSE(parsed.switches.createTableStatement);
  EXPECT_FALSE(parsed.switches.addHeaderToExport);
  EXPECT_EQ(parsed.request.lastRow, 3);
}

// The fourth argument supplies the starting switch set; only the switch named on the line changes
// it, so /NOINI clears saveSettingsAtExit alone.
TEST(CommandLine, DefaultsSurviveUnlessNamed) {
  StartupSwitches fromSettings;
  fromSettings.addHeaderToExport = false;
  fromSettings.languageFile = "/opt/tessaly/Deutsch.lng";
  fromSettings.codePage = DisplayCodePage::Oem;
  const ParsedCommandLine parsed = ParseCommandLine({"t.dat", "/NOINI"}, kCurrentDir, kProgramDir, fromSettings);
  StartupSwitches expected = fromSettings;
  expected.saveSettingsAtExit = false;
  EXPECT_EQ(parsed.switches, expected);
}

struct ErrorCase {
  const char* label;
  Args args;
  // The whole error text, compared exactly, wording and quoting included.
  const char* error;
};

class CommandLineErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CommandLineErrorTest, ReportsError) { EXPECT_EQ(Parse(GetParam().args).error, GetParam().error); }

// An empty first argument counts as no table. Format "dat" makes the default output equal the
// table path, which is an error. The row messages use the slash spelling even for --row-last, and
// a value too large to hold is rejected rather than wrapped. Unknown slash switches are errors
// once they are not in the table position, with or without a value.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineErrorTest,
    ::testing::Values(ErrorCase{"ExportWithoutTable", {"", "/e", "csv"}, "No table file given for the export."},
                      ErrorCase{"OutputOverwritesTable",
                                {"t.dat", "/e", "dat"},
                                "The output file \"/home/u/data/t.dat\" is the table itself."},
                      ErrorCase{"UnknownLongOption", {"t.dat", "--colour"}, "Unknown option --colour."},
                      ErrorCase{"MissingValue", {"t.dat", "--export"}, "Option --export needs a value."},
                      ErrorCase{"FlagWithValue", {"t.dat", "--no-ini=1"}, "Option --no-ini takes no value."},
                      ErrorCase{"ExportAndSettings",
                                {"t.dat", "--export=csv", "--settings=x.ini"},
                                "--export and --settings cannot be used together."},
                      ErrorCase{"OutputWithoutExport", {"t.dat", "--output=x.csv"}, "--output needs --export."},
                      ErrorCase{"MixedModes",
                                {"t.dat", "/e", "csv", "--export=xls"},
                                "/E and /F cannot be combined with --export or --settings."},
                      ErrorCase{
                          "LongExportWithoutTable", {"--export=csv", "/T"}, "No table file given for the export."},
                      ErrorCase{"FilterWithoutExport",
                                {"t.dat", "--filter=a"},
                                "--filter, --fields, --sort and --source need an export (--export or /E)."},
                      ErrorCase{"RowFirstNotANumber",
                                {"t.dat", "/e", "csv", "/ROWFIRST=abc"},
                                "/ROWFIRST= takes a row number of 0 or more, not \"abc\"."},
                      ErrorCase{"RowLastNegative",
                                {"t.dat", "/e", "csv", "/rowlast=-5"},
                                "/ROWLAST= takes a row number of 0 or more, not \"-5\"."},
                      ErrorCase{"RowLastOverflowing",
                                {"t.dat", "--export=csv", "--row-last=99999999999"},
                                "/ROWLAST= takes a row number of 0 or more, not \"99999999999\"."},
                      ErrorCase{"RowFirstEmpty",
                                {"t.dat", "/e", "csv", "/ROWFIRST="},
                                "/ROWFIRST= takes a row number of 0 or more, not \"\"."},
                      ErrorCase{"UnknownSlashSwitch", {"t.dat", "/e", "csv", "/NOHEADER"}, "Unknown switch /NOHEADER."},
                      ErrorCase{"UnknownSlashSwitchWithValue", {"t.dat", "/ROWS=5"}, "Unknown switch /ROWS=5."},
                      ErrorCase{"UnknownSource",
                                {"t.dat", "/e", "csv", "--source=index"},
                                "--source takes data, structure or general, not \"index\"."}),
    LabelOf());

// --export and --fields take their values as the next argument. --sort is upper-cased ("city"
// becomes "CITY"), --source matches in any case, and the default output follows the format as in
// positional mode.
TEST(CommandLine, RequestOptionsSetFilterFieldsSortAndSource) {
  const ParsedCommandLine parsed = Parse({"t.dat", "--export", "csv", "--filter=(City = \"Paris\")", "--fields",
                                          "Name;City", "--sort=city", "--source=Structure"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.request.filter, "(City = \"Paris\")");
  EXPECT_EQ(parsed.request.fieldList, "Name;City");
  EXPECT_EQ(parsed.request.sort, "CITY");
  EXPECT_EQ(parsed.request.source, ExportSource::Structure);
  EXPECT_EQ(parsed.request.outputFile, "/home/u/data/t.csv");
}

// The same command line in slash switches and in GNU long options.
struct SpellingCase {
  const char* label;
  // Slash spelling, parsed as the reference.
  Args slash;
  // GNU spelling of the same line, which must give an equal request and switch set.
  Args gnu;
};

class SpellingTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(SpellingTest, GnuOptionsGiveTheSameRequest) {
  const ParsedCommandLine slash = Parse(GetParam().slash);
  const ParsedCommandLine gnu = Parse(GetParam().gnu);
  EXPECT_EQ(slash.error, "");
  EXPECT_EQ(gnu.error, "");
  EXPECT_EQ(gnu.request, slash.request);
  EXPECT_EQ(gnu.switches, slash.switches);
}

// Long options may come before the table. --output matches a positional fourth argument, and
// --lang and --row-last accept their values as the next argument as well as after '='.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SpellingTest,
    ::testing::Values(
        SpellingCase{"Export", {"t.dat", "/e", "csv"}, {"t.dat", "--export", "csv"}},
        SpellingCase{"ExportInline", {"t.dat", "/e", "csv"}, {"t.dat", "--export=csv"}},
        SpellingCase{"ExportBeforeTable", {"t.dat", "/e", "csv"}, {"--export=csv", "t.dat"}},
        SpellingCase{"OutputPositional", {"t.dat", "/E", "csv", "Out.csv"}, {"t.dat", "--export=csv", "Out.csv"}},
        SpellingCase{
            "OutputOption", {"t.dat", "/E", "csv", "Out.csv"}, {"--output", "Out.csv", "--export", "csv", "t.dat"}},
        SpellingCase{"OutputOptionBeforeSwitches",
                     {"t.dat", "/E", "csv", "Out.csv", "/T"},
                     {"--no-header", "t.dat", "--export=csv", "--output=Out.csv"}},
        SpellingCase{
            "AllSwitches",
            {"t.dat", "/E", "pdf", "/tmp/o.pdf", "/T", "/NOCREATE", "/OEM", "/PASS=Pw", "/NOINI", "/LANG=fr.lng",
             "/NORECNO", "/ROWFIRST=2", "/ROWLAST=9"},
            {"t.dat", "--export=pdf", "--output=/tmp/o.pdf", "--no-header", "--no-create", "--oem", "--password=Pw",
             "--no-ini", "--lang", "fr.lng", "--no-recno", "--row-first=2", "--row-last", "9"}},
        SpellingCase{"AnsiAfterOem", {"t.dat", "/OEM", "/ANSI"}, {"t.dat", "--oem", "--ansi"}},
        SpellingCase{"PlusRow", {"t.dat", "/ROWFIRST=+3"}, {"t.dat", "--row-first=+3"}},
        SpellingCase{"SwitchesWithoutTable", {"/NOINI", "/T"}, {"--no-ini", "--no-header"}}),
    LabelOf());

// Every name of --encoding and --sql-dialect, in any case; the file keys use the same.
TEST(CommandLine, EncodingAndDialectNames) {
  // Names match in any case, as the mixed-case entries show; "utf-16" selects little-endian
  // UTF-16.
  const std::pair<const char*, ExportCodePage> pages[] = {
      {"utf-8", ExportCodePage::Utf8}, {"UTF-8-bom", ExportCodePage::Utf8Bom}, {"ansi", ExportCodePage::Ansi},
      {"oem", ExportCodePage::Oem},    {"Ebcdic", ExportCodePage::Ebcdic},     {"utf-16", ExportCodePage::Utf16LE}};
  for (const auto& [name, page] : pages)
    EXPECT_EQ(Parse({"t.dat", "--export=csv", std::string("--encoding=") + name}).switches.exportCodePage, page)
        << name;
  const std::pair<const char*, SqlDialect> dialects[] = {
      {"sql92", SqlDialect::Sql92}, {"oracle", SqlDialect::Oracle},
      {"mssql", SqlDialect::MsSql}, {"postgresql", SqlDialect::PostgreSql},
      {"MySQL", SqlDialect::MySql}, {"firebird", SqlDialect::InterbaseFirebird},
      {"db2", SqlDialect::Db2},     {"access", SqlDialect::MsAccess}};
  for (const auto& [name, dialect] : dialects)
    EXPECT_EQ(Parse({"t.dat", "--export=sql", "--sql-dialect", name}).switches.sqlDialect, dialect) << name;
  // Without --encoding the export code page stays unset (std::nullopt) rather than taking one of
  // the values above.
  EXPECT_EQ(Parse({"t.dat", "--export=csv"}).switches.exportCodePage, std::nullopt);
}

struct LocaleTextCase {
  const char* label;
  // Text as it arrives in the locale's encoding.
  const char* text;
  // Locale codeset name as the C library reports it; "ANSI_X3.4-1968" is the name of the C locale.
  const char* codeset;
  const char* tableCharset;
  const char* expected;
};

class LocaleTexts : public ::testing::TestWithParam<LocaleTextCase> {};

// Converts one locale text to the given table character set and compares bytes exactly.
TEST_P(LocaleTexts, BecomeTableText) {
  const LocaleTextCase& c = GetParam();
  EXPECT_EQ(LocaleTextToTable(c.text, c.codeset, c.tableCharset), c.expected);
}

// UTF-8 input is converted to the ANSI or OEM set of the table, and the C locale is read as UTF-8
// too. Bytes that are not valid UTF-8 are kept as they are, a single-byte locale converts through
// its own character set, and ASCII never changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleTexts,
    ::testing::Values(LocaleTextCase{"Utf8ToAnsi", "H\xc3\xb6he \xc2\xb5m", "UTF-8", kAnsiCharset, "H\xf6he \xb5m"},
                      LocaleTextCase{"Utf8ToOem",
                                     "Gr\xc3\xb6\xc3\x9f"
                                     "e",
                                     "UTF-8", kOemCharset,
                                     "Gr\x94\xe1"
                                     "e"},
                      LocaleTextCase{"CLocaleTakesUtf8", "\xc3\xa9", "ANSI_X3.4-1968", kAnsiCharset, "\xe9"},
                      LocaleTextCase{"InvalidUtf8IsKept", "caf\xe9", "UTF-8", kAnsiCharset, "caf\xe9"},
                      LocaleTextCase{"Latin9Locale", "\xa4", "ISO-8859-15", kAnsiCharset, "\x80"},
                      LocaleTextCase{"AsciiUnchanged", "Name", "UTF-8", kOemCharset, "Name"}),
    testing::LabelOf());

// A message naming a UTF-8 path and a Windows-1252 field name reaches a UTF-8 terminal as
// valid UTF-8 throughout; the path's characters stay as they are.
TEST(CommandLine, MessagesMixingPathsAndTableTextBecomeValidUtf8) {
  // Mixes a path already in UTF-8 with table text in a single-byte set, so the conversion has to
  // decide per byte sequence.
  const std::string message =
      "Field \"Gr\xf6\xdf"
      "e\" of /home/j\xc3\xb6rg/t.dat: caf\xe9";
  const std::string expected =
      "Field \"Gr\xc3\xb6\xc3\x9f"
      "e\" of /home/j\xc3\xb6rg/t.dat: caf\xc3\xa9";
  // A UTF-8 terminal and the C locale must give the same valid UTF-8.
  for (const char* codeset : {"UTF-8", "ANSI_X3.4-1968"}) EXPECT_EQ(MessageToLocale(message, codeset), expected);
  EXPECT_EQ(MessageToLocale("plain", "UTF-8"), "plain");
  // A single-byte locale leaves the single-byte table text as it is.
  EXPECT_EQ(MessageToLocale("caf\xe9", "ISO-8859-1"), "caf\xe9");
}

// Field names are matched as the grids show them (ANSI); the filter against the table's
// bytes, OEM under /OEM.
TEST(CommandLine, TextsConvertToTheTablesCodePage) {
  ParsedCommandLine parsed = Parse({"t.dat", "--export=csv", "--fields=H\xc3\xb6he", "--sort=H\xc3\xb6he",
                                    "--filter=A = \"\xc3\xb6\"", "--password=p\xc3\xa4ss", "/OEM"});
  // Converts the parsed texts in place, using the codeset given as the locale's.
  ConvertCommandLineTexts(parsed, "UTF-8");
  EXPECT_EQ(parsed.request.fieldList, "H\xf6he");
  // The non-ASCII character is converted but not upper-cased, while the ASCII letters keep the
  // upper-casing applied at parse time.
  EXPECT_EQ(parsed.request.sort, "H\xf6HE");
  // The filter is converted to OEM because /OEM is on the line; the field list above stays ANSI
  // either way.
  EXPECT_EQ(parsed.request.filter, "A = \"\x94\"");
  EXPECT_EQ(parsed.switches.password, "p\xe4ss");
}

// --help and --version set flags rather than errors, and --version still parses the table
// argument. The usage text must name the long options that take values.
TEST(CommandLine, HelpAndVersionAreRequests) {
  const ParsedCommandLine help = Parse({"--help"});
  EXPECT_TRUE(help.showHelp);
  EXPECT_FALSE(help.showVersion);
  EXPECT_EQ(help.error, "");
  const ParsedCommandLine version = Parse({"t.dat", "--version"});
  EXPECT_TRUE(version.showVersion);
  EXPECT_EQ(version.request.tablePath, "/home/u/data/t.dat");
  EXPECT_NE(CommandLineUsage("tessaly").find("--export=FORMAT"), std::string::npos);
  EXPECT_NE(CommandLineUsage("tessaly").find("--encoding=NAME"), std::string::npos);
  EXPECT_NE(CommandLineUsage("tessaly").find("--sql-dialect=NAME"), std::string::npos);
  // TESSALY_VERSION is a build-time macro, so the expected text follows the build.
  EXPECT_EQ(VersionText(), std::string("Tessaly ") + TESSALY_VERSION);
}

// A settings file in a temporary folder of its own.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder named after the process id keeps test processes running at the same time apart. The
    // settings file uses CRLF line ends and binary mode, so the bytes are written as given.
    dir_ = std::filesystem::temp_directory_path() / ("tessaly-command-line-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "export.ini", std::ios::binary)
        << "Format=xlsx\r\nFileName=Report.XLSX\r\nSkipHeader=0\r\nFirstRow=3\r\n";
  }
  // Removes the folder and every settings file a test wrote into it.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Uses dir_ as the current folder, so relative settings files and output names resolve inside
  // it.
  ParsedCommandLine ParseIn(const Args& args) { return ParseCommandLine(args, dir_, kProgramDir); }

  // Set in SetUp; empty until then.
  std::filesystem::path dir_;
};

// FileName resolves against the current folder, SkipHeader=0 leaves the header on, and FirstRow=3
// sets the first row.
TEST_F(SettingsFileTest, SettingsFileSetsBatchExport) {
  const ParsedCommandLine parsed = ParseIn({"t.dat", "/f", "export.ini"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.request.batch);
  EXPECT_EQ(parsed.request.formatExtension, ".XLSX");
  EXPECT_EQ(parsed.request.outputFile, (dir_ / "Report.XLSX").string());
  EXPECT_EQ(parsed.request.firstRow, 3);
  EXPECT_TRUE(parsed.switches.addHeaderToExport);
}

// The settings option may come before the table and must read the file exactly as /F does.
TEST_F(SettingsFileTest, GnuSpellingReadsTheSameFile) {
  const ParsedCommandLine slash = ParseIn({"t.dat", "/F", "export.ini"});
  const ParsedCommandLine gnu = ParseIn({"--settings=export.ini", "t.dat"});
  EXPECT_EQ(gnu.error, "");
  EXPECT_EQ(gnu.request, slash.request);
  EXPECT_EQ(gnu.switches, slash.switches);
}

// Another argument after "/F export.ini" means no settings file is read, so this is not a batch
// export, yet /NOINI still takes effect.
TEST_F(SettingsFileTest, FurtherParameterMeansNoSettingsFile) {
  const ParsedCommandLine parsed = ParseIn({"t.dat", "/F", "export.ini", "/NOINI"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.request.batch);
  EXPECT_EQ(parsed.request.formatExtension, "");
  EXPECT_FALSE(parsed.switches.saveSettingsAtExit);
}

// --settings takes switches beside it, so a batch run need not rewrite the settings file.
TEST_F(SettingsFileTest, SettingsOptionTakesSwitches) {
  // Both orders must work, with switches before or after the settings option and the table.
  for (const Args& args : {Args{"t.dat", "--settings", "export.ini", "--no-ini"},
                           Args{"--no-ini", "--settings=export.ini", "t.dat", "--encoding=ansi"}}) {
    const ParsedCommandLine parsed = ParseIn(args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.request.batch);
    EXPECT_EQ(parsed.request.formatExtension, ".XLSX");
    EXPECT_FALSE(parsed.switches.saveSettingsAtExit);
  }
}

// The file names the encoding and the dialect; the command line wins over it.
TEST_F(SettingsFileTest, EncodingAndDialectFromTheFileAndTheCommandLine) {
  // SQLFormat=3 is expected to give PostgreSql.
  std::ofstream(dir_ / "sql.ini", std::ios::binary) << "Format=sql\r\nEncoding=UTF-8-BOM\r\nSQLFormat=3\r\n";
  const ParsedCommandLine file = ParseIn({"t.dat", "/F", "sql.ini"});
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.switches.exportCodePage, ExportCodePage::Utf8Bom);
  EXPECT_EQ(file.switches.sqlDialect, SqlDialect::PostgreSql);
  // Long options given on the line override the file's encoding and dialect.
  const ParsedCommandLine both = ParseIn({"t.dat", "--settings=sql.ini", "--encoding=oem", "--sql-dialect=DB2"});
  EXPECT_EQ(both.error, "");
  EXPECT_EQ(both.switches.exportCodePage, ExportCodePage::Oem);
  EXPECT_EQ(both.switches.sqlDialect, SqlDialect::Db2);
  // A dialect may also be named with the SQL-Dialect key, using the names --sql-dialect takes.
  std::ofstream(dir_ / "named.ini", std::ios::binary) << "Format=sql\r\nSQLFormat=3\r\nSQL-Dialect=mysql\r\n";
  EXPECT_EQ(ParseIn({"t.dat", "/F", "named.ini"}).switches.sqlDialect, SqlDialect::MySql);
}

// A file without a format is an error, whatever else it says.
TEST_F(SettingsFileTest, AFileWithoutAFormatIsAnError) {
  // Covers an empty file, no Format key, an empty value and a value of blanks only, so whitespace
  // alone counts as no format. std::ios::trunc rewrites the file for each case.
  for (const char* content : {"", "FileName=out.csv\r\n", "Format=\r\n", "Format=  \r\nFileName=out.csv\r\n"}) {
    std::ofstream(dir_ / "none.ini", std::ios::binary | std::ios::trunc) << content;
    const ParsedCommandLine parsed = ParseIn({"t.dat", "/F", "none.ini"});
    EXPECT_EQ(parsed.error, "The export-settings file names no format; it needs a line such as \"Format=csv\".")
        << content;
  }
}

TEST_F(SettingsFileTest, ARowNumberThatIsNoneIsAnError) {
  // The error names LastRow's value "x5", not the empty FirstRow.
  std::ofstream(dir_ / "rows.ini", std::ios::binary) << "Format=csv\r\nFirstRow=\r\nLastRow=x5\r\n";
  EXPECT_EQ(ParseIn({"t.dat", "/F", "rows.ini"}).error, "LastRow takes a row number of 0 or more, not \"x5\".");
}

TEST_F(SettingsFileTest, AnEncodingOrDialectThatNamesNoneIsAnError) {
  std::ofstream(dir_ / "bad.ini", std::ios::binary) << "Format=sql\r\nEncoding=latin1\r\n";
  EXPECT_EQ(ParseIn({"t.dat", "/F", "bad.ini"}).error,
            "Encoding takes utf-8, utf-8-bom, ansi, oem, ebcdic or utf-16, not \"latin1\".");
  // An ofstream opened for output truncates by default, so this replaces the earlier content.
  // SQLFormat accepts only 0 to 7.
  std::ofstream(dir_ / "bad.ini", std::ios::binary) << "Format=sql\r\nSQLFormat=8\r\n";
  EXPECT_EQ(ParseIn({"t.dat", "/F", "bad.ini"}).error, "SQLFormat takes a number from 0 to 7, not \"8\".");
}

TEST_F(SettingsFileTest, MissingSettingsFileIsReportedByName) {
  const ParsedCommandLine parsed = ParseIn({"t.dat", "/F", "missing.ini"});
  // The missing file is reported by its absolute path, joined to the current folder.
  EXPECT_EQ(parsed.error, "Export settings file \"" + (dir_ / "missing.ini").string() + "\" does not exist.");
}

}  // namespace
}  // namespace tessaly
