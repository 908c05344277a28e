// Headless use: --info prints a table, failures exit with 1 and say why on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/batch.h"
#include "model/code_page.h"
#include "tests/support/fixture_paths.h"

namespace tessaly {
namespace {

// Parses without converting the argument texts, unlike the export tests' helper, so the arguments
// here must be plain ASCII paths and values.
ParsedCommandLine CommandLineFor(const std::vector<std::string>& args) { return ParseCommandLine(args, "/", "/"); }

// --info on a version 7 table writes to out and nothing to err.
TEST(TableInfo, PrintsInformationAndStructure) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  std::ostringstream out, err;
  const ParsedCommandLine parsed = CommandLineFor({"--info", (*dir / "latin7.dat").string()});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(RunTableInfo(parsed, Locale(), out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("Version Number  7"), std::string::npos) << out.str();
  // The literal is split so that "\x9f" followed by "e" does not read as one longer hex escape.
  // The check is that field names are printed as UTF-8 bytes, not the table's code page.
  EXPECT_NE(out.str().find("Stra\xc3\x9f"
                           "e Nr"),
            std::string::npos)
      << "field names come out as UTF-8";
  EXPECT_NE(out.str().find("9 (best size)"), std::string::npos);
}

TEST(TableInfo, FailuresExitWithOneAndAMessage) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Cases: a missing file, whose message names the path; the encrypted table with no password and
  // with a password differing only in case, which give the same message; and the broken signature,
  // which fails even with the right password.
  const Case cases[] = {
      {{"--info", "/no/such/table.dat"}, "Cannot open file /no/such/table.dat"},
      {{"--info", (*dir / "crypt6.dat").string()}, "valid password is not specified"},
      {{"--info", (*dir / "crypt6.dat").string(), "/PASS=secret1"}, "valid password is not specified"},
      {{"--info", (*dir / "badsig6.dat").string(), "/PASS=Secret1"}, "File signature is not correct"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunTableInfo(CommandLineFor(c.args), Locale(), out, err), 1) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST(TableInfo, EncryptedTableOpensWithThePasswordSwitch) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  std::ostringstream out, err;
  // The long --password= form opens the table just as /PASS does.
  EXPECT_EQ(RunTableInfo(CommandLineFor({"--info", (*dir / "crypt6.dat").string(), "--password=Secret1"}), Locale(),
                         out, err),
            0)
      << err.str();
  // The info output repeats the password that opened the table.
  EXPECT_NE(out.str().find("ON   Password: Secret1"), std::string::npos);
}

TEST(BatchExport, AnAccessFileThatCannotBeExtendedFailsWithoutWriting) {
  const auto dir = testing::SharedFixturesDir();
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  // TempDir is shared by the whole test binary, so the file is removed at the end.
  const std::string output = ::testing::TempDir() + "/batch-out.mdb";
  { std::ofstream(output) << "no database"; }
  std::ostringstream err;
  Settings settings;
  EXPECT_EQ(
      RunBatchExport(CommandLineFor({(*dir / "alltypes.dat").string(), "/E", "mdb", output}), settings, Locale(), err),
      1);
  // An existing target that is not an Access database is refused, and its content must stay
  // unchanged.
  EXPECT_NE(err.str().find("is no Access database"), std::string::npos) << err.str();
  std::ifstream in(output);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "no database");
  std::filesystem::remove(output);
}

TEST(CodePages, ConvertLatinTextAndReplaceWhatCannotBeMapped) {
  EXPECT_EQ(AnsiToUtf8("caf\xe9 \x80"), "caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(Utf8ToAnsi("caf\xc3\xa9"), "caf\xe9");
  EXPECT_EQ(Utf8ToAnsi("\xe4\xb8\xad!"), "?!");    // no Chinese in Windows-1252
  EXPECT_EQ(OemToAnsi("\x82t\x82"), "\xe9t\xe9");  // CP437 0x82 is e acute
  // Empty input gives empty output rather than an error.
  EXPECT_EQ(AnsiToUtf8(""), "");
}

// The five bytes Windows-1252 leaves unassigned map to the C1 code points of the same
// value and back, in every conversion, as Windows maps them.
TEST(CodePages, UnassignedWindows1252BytesRoundTrip) {
  // 0x80 sits among the five unassigned bytes to show that assigned bytes next to them still map
  // to their characters.
  const std::string ansi = "a\x81\x8d\x8f\x90\x9d\x80z";
  const std::string utf8 = "a\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d\xe2\x82\xacz";
  EXPECT_EQ(AnsiToUtf8(ansi), utf8);
  EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
  EXPECT_EQ(ConvertCharset(ansi, kAnsiCharset, "UTF-8"), utf8);
  EXPECT_EQ(ConvertCharset(utf8, "UTF-8", kAnsiCharset), ansi);
  // The round trip through UTF-16LE must also bring back the unassigned bytes unchanged.
  EXPECT_EQ(ConvertCharset(ConvertCharset(ansi, kAnsiCharset, "UTF-16LE"), "UTF-16LE", kAnsiCharset), ansi);
  EXPECT_EQ(Utf8ToAnsi("\xc2\x80\xc2\x81\xc3\xa9"), "?\x81\xe9");  // U+0080 is no Windows-1252 character
}

}  // namespace
}  // namespace tessaly
