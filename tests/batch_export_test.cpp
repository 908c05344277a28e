// Batch export end to end: every shared fixture table converts to every text and SQL
// format, and every way a batch export can fail exits with 1, says why on stderr and
// leaves no output file that looks complete.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/batch.h"
#include "config/command_line_text.h"
#include "config/startup_settings.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/param_names.h"
#include "tests/support/scratch_dir.h"
#include "tests/xml_wellformed.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Reads in binary mode so the CRLF line ends the formats write reach the comparisons unchanged. A
// file that cannot be opened gives an empty string, which the non-empty checks then catch.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Exit code and stderr text of one run. A parse error is reported through the same two fields, so
// callers need not tell the two kinds of failure apart.
struct BatchRun {
  int code = 0;
  std::string err;
};

// As main() runs it, with arguments in UTF-8 as a Linux terminal gives them.
BatchRun RunBatch(const std::vector<std::string>& args, Settings settings = {}) {
  // A parse error ends the run with code 1 and the parser's message, before any switch is applied
  // or any file is touched.
  ParsedCommandLine parsed = ParseCommandLine(args, "/", "/");
  // Must run before the parse result is used: it converts the UTF-8 arguments, which is what lets
  // the UTF-8 field names and filter in the encoding test match the table's Windows-1252 text.
  ConvertCommandLineTexts(parsed, "UTF-8");
  BatchRun run;
  if (!parsed.error.empty()) {
    run.code = 1;
    run.err = parsed.error;
    return run;
  }
  std::ostringstream err;
  // The settings are a by-value copy, so switches applied here never leak into the caller's
  // Settings or into the next run.
  ApplySwitches(parsed.switches, settings);
  run.code = RunBatchExport(parsed, settings, Locale(), err);
  run.err = err.str();
  return run;
}

// Every format runs against every fixture. Only json and xml get a content check beyond the output
// being non-empty.
const char* const kFormats[] = {"csv", "txt", "htm", "xml", "json", "sql", "msql", "dbf", "sav", "pdf"};

// The fixtures that open: every one but the one with a broken signature.
std::vector<std::string> OpeningFixtures(const fs::path& dir) {
  // Stems of the .dat files, leaving out badsig6, which the BrokenSignature case expects to fail.
  // The sort gives a stable order, because directory_iterator order is unspecified.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".dat" && entry.path().stem() != "badsig6") names.push_back(entry.path().stem());
  std::sort(names.begin(), names.end());
  return names;
}

// Each table and format pair must exit 0 and write something. The password switch goes to every
// run so the encrypted fixture opens as well.
TEST(BatchExport, EverySharedFixtureConvertsToEveryFormatBuilt) {
  const auto dir = testing::SharedFixturesDir();
  // The shared fixtures live outside the tree, so without them the test is skipped rather than
  // failed.
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  ScratchDir out;
  for (const std::string& table : OpeningFixtures(*dir)) {
    for (const char* format : kFormats) {
      // The file name carries both the table and the format, so no run overwrites another's
      // output.
      const fs::path output = out / (table + "." + format);
      const BatchRun run =
          RunBatch({(*dir / (table + ".dat")).string(), "/E", format, output.string(), "/PASS=Secret1"});
      ASSERT_EQ(run.code, 0) << table << " to " << format << ": " << run.err;
      const std::string bytes = ReadFile(output);
      EXPECT_FALSE(bytes.empty()) << table << " to " << format;
      if (std::string(format) == "json") {
        EXPECT_TRUE(nlohmann::json::accept(bytes)) << table << ".json does not parse";
        // For alltypes the parsed JSON must have more than one top-level element: the title object
        // plus at least one record.
        if (table == "alltypes") {
          EXPECT_GT(nlohmann::json::parse(bytes).size(), 1u) << "title object and records";
        }
      }
      if (std::string(format) == "xml") {
        EXPECT_EQ(testing::XmlWellFormednessError(bytes), "") << table;
      }
    }
  }
}

// Four records: (3, "Oslo", 70), (1, "Paris", 20), (4, "Paris", 45), (2, "Graz", 33).
std::string WriteCities(const ScratchDir& dir) {
  namespace fx = fixture;
  // The records are out of Nr order so sorting is visible, and two are "Paris" so the filter needs
  // both of its conditions.
  const std::string path = (dir / "cities.dat").string();
  fx::TableSpec spec;
  spec.fields = {fx::MakeField("Nr", fx::type::kInteger), fx::MakeField("City", fx::type::kString, 0, 12),
                 fx::MakeField("Age", fx::type::kShort)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({std::int64_t{3}, fx::TextValue("Oslo"), std::int64_t{70}});
  writer.AppendRecord({std::int64_t{1}, fx::TextValue("Paris"), std::int64_t{20}});
  writer.AppendRecord({std::int64_t{4}, fx::TextValue("Paris"), std::int64_t{45}});
  writer.AppendRecord({std::int64_t{2}, fx::TextValue("Graz"), std::int64_t{33}});
  // Finish is called before the path is handed out, so the batch run sees the finished table.
  writer.Finish();
  return path;
}

TEST(BatchExport, FieldListFilterAndSortShapeTheOutput) {
  ScratchDir out;
  const std::string table = WriteCities(out);
  struct Case {
    const char* label;
    std::vector<std::string> options;
    const char* csv;
  };
  // Expected CSV uses CRLF line ends, with strings quoted and numbers bare. Field matching ignores
  // case and the space after ';', and columns keep table order. For example, "age; CITY" gives
  // City,Age. --sort takes a name or a 1-based position, so 3 means Age: 20,33,45,70. The filter
  // keeps only record 4, as Paris with Age 45. ROWFIRST=2 and ROWLAST=3 take records 2 and 3 in
  // file order, Nr 1 and 4.
  const Case cases[] = {
      {"AllInFileOrder",
       {},
       "\"Nr\",\"City\",\"Age\"\r\n3,\"Oslo\",70\r\n1,\"Paris\",20\r\n4,\"Paris\",45\r\n2,\"Graz\",33\r\n"},
      {"FieldsInTableOrder",
       {"--fields=age; CITY"},
       "\"City\",\"Age\"\r\n\"Oslo\",70\r\n\"Paris\",20\r\n\"Paris\",45\r\n\"Graz\",33\r\n"},
      {"SortedByName", {"--sort=nr", "--fields=Nr"}, "\"Nr\"\r\n1\r\n2\r\n3\r\n4\r\n"},
      {"SortedByNumber", {"--sort=3", "--fields=Age"}, "\"Age\"\r\n20\r\n33\r\n45\r\n70\r\n"},
      {"Filtered", {"--filter=(City = \"Paris\") AND (Age > 30)"}, "\"Nr\",\"City\",\"Age\"\r\n4,\"Paris\",45\r\n"},
      {"RowRange", {"/ROWFIRST=2", "/ROWLAST=3", "--fields=Nr"}, "\"Nr\"\r\n1\r\n4\r\n"},
  };
  for (const Case& c : cases) {
    const fs::path output = out / (std::string(c.label) + ".csv");
    // With /T and /NORECNO, every expected text starts with a quoted header line and holds only
    // the table's own fields.
    std::vector<std::string> args = {table, "--export=csv", "--output", output.string(), "/T", "/NORECNO"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const BatchRun run = RunBatch(args);
    ASSERT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(ReadFile(output), c.csv) << c.label;
  }
}

// Unknown fields are named in a few warnings and counted in one more line, however long the
// list; a list that names no field is shown cut.
TEST(BatchExport, UnknownFieldWarningsAreLimited) {
  ScratchDir out;
  const std::string table = WriteCities(out);
  std::string list = "Nr";
  // The list is "Nr" followed by 5000 names the table lacks, x0 to x4999.
  for (int i = 0; i < 5000; ++i) list += ";x" + std::to_string(i);
  const BatchRun run = RunBatch({table, "--export=csv", "--output", (out / "f.csv").string(), "--fields=" + list});
  ASSERT_EQ(run.code, 0) << run.err;
  // Eleven stderr lines: ten warnings that each name a field, plus one that counts the rest. With
  // 5000 unknown names that count is 5000 - 10 = 4990.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 11) << run.err;
  EXPECT_NE(run.err.find("tessaly: warning: 4990 more fields the table does not have are left out.\n"),
            std::string::npos);
  // substr(3) drops "Nr;", so no name matches. The run then fails, and the quoted list in the
  // message is cut to "..." so stderr stays under 2000 bytes.
  const BatchRun none =
      RunBatch({table, "--export=csv", "--output", (out / "g.csv").string(), "--fields=" + list.substr(3)});
  EXPECT_EQ(none.code, 1);
  EXPECT_LT(none.err.size(), 2000u);
  EXPECT_NE(none.err.find("...\" is in the table; nothing was written."), std::string::npos)
      << none.err.substr(none.err.size() - 300);
}

// Field names and filter texts typed in UTF-8 match the table's Windows-1252 text; the
// output is UTF-8 unless --encoding asks for another code page, and --sql-dialect chooses
// the SQL.
TEST(BatchExport, Utf8CommandLineTextsMatchAndTheEncodingAndDialectCanBeChosen) {
  namespace fx = fixture;
  ScratchDir out;
  const std::string table = (out / "sizes.dat").string();
  fx::TableSpec spec;
  // The field name is given in Windows-1252 bytes. The same name and the filter text are typed
  // below in UTF-8.
  spec.fields = {fx::MakeField("Title", fx::type::kString, 0, 12), fx::MakeField("H\xf6he \xb5m", fx::type::kInteger)};
  {
    fx::TableWriter writer(table, spec);
    // The literal is split because "\xdf" followed by "e" would read as the single hex escape
    // \xdfe. The same split recurs in every string below that has this ending.
    writer.AppendRecord({fx::TextValue("Gr\xf6\xdf"
                                       "e"),
                         std::int64_t{1}});
    writer.AppendRecord({fx::TextValue("Weite"), std::int64_t{2}});
    writer.Finish();
  }
  // The list names Title last, yet every output puts it first, in table order. The filter keeps
  // only the first record, so each expected text has one data row, with value 1.
  const std::vector<std::string> shape = {"/T", "/NORECNO", "--fields=H\xc3\xb6he \xc2\xb5m;Title",
                                          "--filter=Title = \"Gr\xc3\xb6\xc3\x9f"
                                          "e\""};
  struct Case {
    const char* label;
    std::vector<std::string> options;
    const char* format;
    std::string expected;
  };
  // "ansi" writes the table's own bytes, and UTF-8-BOM adds EF BB BF before the UTF-8 text. The
  // MySQL script quotes the field name that has a space in backticks and the string in double
  // quotes. With /NOCREATE it holds only the INSERT, whose table name is the file stem, sizes.
  const Case cases[] = {
      {"Utf8ByDefault",
       {},
       "csv",
       "\"Title\",\"H\xc3\xb6he \xc2\xb5m\"\r\n\"Gr\xc3\xb6\xc3\x9f"
       "e\",1\r\n"},
      {"Ansi",
       {"--encoding=ansi"},
       "csv",
       "\"Title\",\"H\xf6he \xb5m\"\r\n\"Gr\xf6\xdf"
       "e\",1\r\n"},
      {"Utf8WithMark",
       {"--encoding=UTF-8-BOM"},
       "csv",
       "\xef\xbb\xbf\"Title\",\"H\xc3\xb6he \xc2\xb5m\"\r\n\"Gr\xc3\xb6\xc3\x9f"
       "e\",1\r\n"},
      {"MySqlScript",
       {"--sql-dialect=mysql", "/NOCREATE"},
       "sql",
       "SET NAMES utf8mb4;\r\n\r\nINSERT INTO sizes\r\n  (Title, `H\xc3\xb6he \xc2\xb5m`)\r\nVALUES\r\n"
       "  (\"Gr\xc3\xb6\xc3\x9f"
       "e\", 1);\r\n"},
  };
  for (const Case& c : cases) {
    const fs::path output = out / (std::string(c.label) + "." + c.format);
    std::vector<std::string> args = {table, std::string("--export=") + c.format, "--output", output.string()};
    args.insert(args.end(), shape.begin(), shape.end());
    args.insert(args.end(), c.options.begin(), c.options.end());
    const BatchRun run = RunBatch(args);
    ASSERT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(ReadFile(output), c.expected) << c.label;
  }
}

// The list ends in a separator and names no real field. The run must fail and quote the list as
// typed, and it must not create the output file at all.
TEST(BatchExport, AFieldListThatNamesNoFieldWritesNothing) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  ScratchDir out;
  const fs::path output = out / "numbers.csv";
  const BatchRun run = RunBatch({(*dir / "numbers.dat").string(), "--export=csv", "--output", output.string(), "/T",
                                 "/NORECNO", "--fields=NOPE;" + std::string("")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("none of the fields \"NOPE;\" is in the table"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(output));
}

struct FailureCase {
  const char* label;
  // The message is matched as a substring of stderr, not as the whole text.
  std::vector<std::string> args;  // "{dir}" and "{out}" are replaced
  const char* message;
};

// Makes gtest print only the label for a failing parameter, not the whole argument vector.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class BatchFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BatchFailure, ExitsWithOneAndLeavesNoOutput) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  ScratchDir out;
  std::vector<std::string> args = GetParam().args;
  // Only the first occurrence of each placeholder in an argument is replaced. Arguments with no
  // placeholder stay as they are.
  for (std::string& arg : args) {
    for (const auto& [key, value] :
         {std::pair{std::string("{dir}"), dir->string()}, std::pair{std::string("{out}"), out.Path().string()}}) {
      if (const auto at = arg.find(key); at != std::string::npos) arg.replace(at, key.size(), value);
    }
  }
  const BatchRun run = RunBatch(args);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // The output folder must still be empty: no partial file, and no folder created for a missing
  // target path.
  EXPECT_TRUE(fs::is_empty(out.Path())) << "an output file was left behind";
}

// WrongPassword differs from the working "Secret1" only in case, so the password check is
// case-sensitive. The format name is reported upper-cased. FilterFailsWhileWriting compiles but
// fails during output, so only the "tessaly: " prefix is checked. UnknownEncoding and
// UnknownDialect give no output path at all, since they fail on the switch value first.
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchFailure,
    ::testing::Values(
        FailureCase{
            "UnknownFormat", {"{dir}/alltypes.dat", "/E", "docx", "{out}/a.docx"}, "unknown export format \"DOCX\""},
        FailureCase{"MissingTable", {"{dir}/nothere.dat", "/E", "csv", "{out}/a.csv"}, "Nothing was written"},
        FailureCase{"EncryptedWithoutPassword",
                    {"{dir}/crypt6.dat", "/E", "csv", "{out}/a.csv"},
                    "valid password is not specified"},
        FailureCase{"WrongPassword",
                    {"{dir}/crypt6.dat", "/E", "json", "{out}/a.json", "/PASS=secret1"},
                    "valid password is not specified"},
        FailureCase{"BrokenSignature",
                    {"{dir}/badsig6.dat", "/E", "csv", "{out}/a.csv", "/PASS=Secret1"},
                    "File signature is not correct"},
        FailureCase{"MissingTargetFolder",
                    {"{dir}/alltypes.dat", "/E", "csv", "{out}/no/such/folder/a.csv"},
                    "Cannot create file"},
        FailureCase{"FilterDoesNotCompile",
                    {"{dir}/alltypes.dat", "/E", "sql", "{out}/a.sql", "--filter=(a = 1"},
                    "Compile error: syntax fault."},
        FailureCase{"FilterFailsWhileWriting",
                    {"{dir}/alltypes.dat", "/E", "htm", "{out}/a.htm", "--filter=SUBSTR(\"x\")"},
                    "tessaly: "},
        FailureCase{"UnknownEncoding",
                    {"{dir}/alltypes.dat", "--export=csv", "--encoding=latin9"},
                    "--encoding takes utf-8, utf-8-bom, ansi, oem, ebcdic or utf-16, not \"latin9\"."},
        FailureCase{"UnknownDialect",
                    {"{dir}/alltypes.dat", "--export=sql", "--sql-dialect=sqlite"},
                    "--sql-dialect takes sql92, oracle, mssql, postgresql, mysql, firebird, db2 or access"},

        FailureCase{
            "MdbTargetFolderMissing", {"{dir}/alltypes.dat", "/E", "mdb", "{out}/no/such/a.mdb"}, "Cannot create"},
        FailureCase{"OdbcTargetNamesNoDriver",
                    {"{dir}/alltypes.dat", "/E", "ado", "Server=localhost;Database=shop"},
                    "names no ODBC driver or data source"},
        FailureCase{
            "DbfTargetFolderMissing", {"{dir}/alltypes.dat", "/E", "dbf", "{out}/no/such/a.dbf"}, "Cannot create file"},
        FailureCase{
            "SavTargetFolderMissing", {"{dir}/alltypes.dat", "/E", "sav", "{out}/no/such/a.sav"}, "Cannot create file"},
        FailureCase{
            "PdfTargetFolderMissing", {"{dir}/alltypes.dat", "/E", "pdf", "{out}/no/such/a.pdf"}, "Cannot create file"},
        FailureCase{"XmlTargetFolderMissingNamesTheXml",
                    {"{dir}/alltypes.dat", "/E", "xml", "{out}/no/such/a.xml"},
                    "/no/such/a.xml: No such file or directory."},
        FailureCase{"SettingsFileWithoutFormat", {"{dir}/alltypes.dat", "/F", "{dir}/README.md"}, "names no format"},
        FailureCase{"TableIsAFolder", {"{dir}/random", "/E", "csv", "{out}/a.csv"}, "it is not a regular file."},
        FailureCase{"DbfFieldListNamesNoField",
                    {"{dir}/alltypes.dat", "/E", "dbf", "{out}/a.dbf", "--fields=NOPE"},
                    "none of the fields"}),
    testing::LabelOf());

// Every write to /dev/full fails with ENOSPC. csv, sav and pdf must report that error and exit 1,
// and the device must survive any cleanup of the failed output.
TEST(BatchExport, FullDiskIsAnError) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* format : {"csv", "sav", "pdf"}) {
    const BatchRun run = RunBatch({(*dir / "alltypes.dat").string(), "/E", format, "/dev/full"});
    EXPECT_EQ(run.code, 1) << format;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists("/dev/full")) << "a device is never removed";
  }
  // dbf refuses a target that is not a plain file before writing anything, so no companion .fpt
  // appears beside the device.
  const BatchRun dbf = RunBatch({(*dir / "alltypes.dat").string(), "/E", "dbf", "/dev/full"});
  EXPECT_EQ(dbf.code, 1);
  EXPECT_NE(dbf.err.find("need plain files"), std::string::npos) << dbf.err;
  EXPECT_FALSE(fs::exists("/dev/full.fpt"));
}

TEST(BatchExport, ATargetThatCannotBeOpenedKeepsItsContent) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  // root ignores the permission bits, so the read-only target could be opened and the test would
  // prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  ScratchDir out;
  const fs::path target = out / "kept.csv";
  std::ofstream(target) << "precious";
  // Owner-read only: opening the target for writing fails. The run must exit 1 without deleting or
  // truncating what was there.
  fs::permissions(target, fs::perms::owner_read);
  const BatchRun run = RunBatch({(*dir / "alltypes.dat").string(), "/E", "csv", target.string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(ReadFile(target), "precious");
}

// Calls RunBatchExport directly with a separate progress stream and no switches.
TEST(BatchExport, ProgressLineIsRewrittenInPlaceAndEndsWithTheLastRow) {
  ScratchDir out;
  const std::string table = WriteCities(out);
  const std::string output = (out / "p.csv").string();
  const ParsedCommandLine parsed = ParseCommandLine({table, "/E", "csv", output}, "/", "/");
  Settings settings;
  std::ostringstream err, progress;
  ASSERT_EQ(RunBatchExport(parsed, settings, Locale(), err, BatchProgress{&progress}), 0) << err.str();
  const std::string text = progress.str();
  // Each update begins with '\r', so a terminal redraws the same line instead of scrolling.
  EXPECT_EQ(text.front(), '\r');
  EXPECT_NE(text.find("Exporting " + output + ": row 1 of 5"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(": row 5 of 5\n")) << text;
  // Progress goes only to its own stream; err stays empty.
  EXPECT_EQ(err.str(), "");
}

TEST(BatchExport, TheExportedTableGoesFirstInTheRecentFiles) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  ScratchDir out;
  Settings settings;
  const std::string table = (*dir / "numbers.dat").string();
  // The exported table sits second in the list before the run.
  settings.recent = {"/a.dat", table, "/b.dat"};
  const ParsedCommandLine parsed = ParseCommandLine({table, "/E", "csv", (out / "n.csv").string()}, "/", "/");
  std::ostringstream err;
  ASSERT_EQ(RunBatchExport(parsed, settings, Locale(), err), 0) << err.str();
  // The table moves to the front with no duplicate left, and the other entries keep their order.
  // RunBatchExport changes the Settings it is given.
  EXPECT_EQ(settings.recent, (std::vector<std::string>{table, "/a.dat", "/b.dat"}));
}

}  // namespace
}  // namespace tessaly
