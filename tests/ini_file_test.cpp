/*
 * Tests how IniFile reads text into sections and keys, writes it back, and loads it from disk. One
 * parameterized suite sends LookupCase texts, damaged and binary ones included, through Parse and
 * then Find. A second suite sends values through Set, Format and Parse to check quoting and the
 * replacement of line breaks. The plain tests cover Set replacing a key in place, EraseSection,
 * the order of sections after a rewrite, and Load and Read on missing paths and on files past the
 * size limit. Every expected Format result uses CRLF line ends and puts one blank line between
 * sections.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/param_names.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

using testing::LabelOf;
using testing::ReadWholeFile;
using testing::ScratchDir;
using testing::WriteWholeFile;

// Looking one key up in a file's text, damaged texts included.
struct LookupCase {
  // Short name for the case; the suite passes LabelOf() as its name generator.
  const char* label;
  std::string bytes;
  const char* section;
  const char* key;
  // std::nullopt means the key must not be found, which differs from "" for a key that is present
  // with an empty value (compare EmptyValue with AbsentSection).
  std::optional<std::string> value;
};

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsValue) {
  const LookupCase& c = GetParam();
  // Compares the optionals directly, so a missing key and an empty value count as different
  // results.
  EXPECT_EQ(IniFile::Parse(c.bytes).Find(c.section, c.key), c.value);
}

// Turns every '#' into a NUL so that cases can hold NUL bytes; the std::string keeps its full
// length, so "a#b" becomes the 3 bytes "a\0b", which a const char* literal would cut short at the
// NUL.
std::string WithNuls(std::string text) {
  for (char& c : text)
    if (c == '#') c = '\0';
  return text;
}

// Together the expected results set the reading rules: names match in any case, blanks around
// names and values are trimmed, only the first '=' splits the line, one pair of surrounding quotes
// is stripped, the first of two duplicate keys wins, and repeated sections merge. A header without
// ']' drops the keys after it until the next good header. A 1 MiB line or a line of NULs does not
// stop later lines from being read.
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniLookupTest,
    ::testing::Values(
        LookupCase{"CrLf", "[Options]\r\nBeepAfter=1\r\n", "Options", "BeepAfter", "1"},
        LookupCase{"Lf", "[Options]\nBeepAfter=0\n", "Options", "BeepAfter", "0"},
        LookupCase{"NoFinalLineEnd", "[Options]\nLangFile=x", "Options", "LangFile", "x"},
        LookupCase{"SectionAndKeyInAnyCase", "[oPtIoNs]\nbeepafter=1\n", "OPTIONS", "BEEPAFTER", "1"},
        LookupCase{"BlanksTrimmed", "  [ Options ]  \n\t BeepAfter \t=  1 \t\n", "Options", "BeepAfter", "1"},
        LookupCase{"ValueWithEquals", "[Filters]\nItem1=a=b\n", "Filters", "Item1", "a=b"},
        LookupCase{"EmptyValue", "[Options]\nLangFile=\n", "Options", "LangFile", ""},
        LookupCase{"QuotesStripped", "[Export]\nHeaderToExport=\" x \"\n", "Export", "HeaderToExport", " x "},
        LookupCase{"LoneQuoteKept", "[Export]\nHeaderToExport=\"\n", "Export", "HeaderToExport", "\""},
        LookupCase{"FirstKeyWins", "[Options]\nBeepAfter=1\nbeepafter=0\n", "Options", "BeepAfter", "1"},
        LookupCase{"RepeatedSectionMerged", "[A]\nx=1\n[B]\n[a]\ny=2\n", "A", "y", "2"},
        LookupCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Options]\nBeepAfter=1\n", "Options", "BeepAfter", "1"},
        LookupCase{"CommentIgnored", "[Options]\n;BeepAfter=1\n", "Options", ";BeepAfter", std::nullopt},
        LookupCase{"KeyBeforeAnySectionIgnored", "BeepAfter=1\n[Options]\n", "Options", "BeepAfter", std::nullopt},
        LookupCase{"KeysUnderHeaderWithoutBracketIgnored", "[Options]\nA=1\n[Export\nB=2\n", "Options", "B",
                   std::nullopt},
        LookupCase{"NextGoodHeaderReadAgain", "[Export\nB=2\n[Fields]\nC=3\n", "Fields", "C", "3"},
        LookupCase{"EmptySectionNameIgnored", "[]\nA=1\n", "", "A", std::nullopt},
        LookupCase{"LineWithoutEqualsIgnored", "[Options]\nBeepAfter\nLangFile=x\n", "Options", "BeepAfter",
                   std::nullopt},
        LookupCase{"EmptyKeyIgnored", "[Options]\n=1\n", "Options", "", std::nullopt},
        LookupCase{"BinaryGarbageSkipped", "\x01\xFF\x80[\x7F]=\xFE\n[Options]\nBeepAfter=1\n", "Options", "BeepAfter",
                   "1"},
        LookupCase{"NulBytesKeptInValue", WithNuls("[Options]\nLangFile=a#b\n"), "Options", "LangFile",
                   std::string("a\0b", 3)},
        LookupCase{"NulLineSkipped", WithNuls("[Options]\n####\nBeepAfter=1\n"), "Options", "BeepAfter", "1"},
        LookupCase{"VeryLongLineSkipped", "[Options]\n" + std::string(1 << 20, 'x') + "\nBeepAfter=1\n", "Options",
                   "BeepAfter", "1"},
        LookupCase{"VeryLongValueRead", "[Options]\nLangFile=" + std::string(100000, 'v') + "\n", "Options", "LangFile",
                   std::string(100000, 'v')},
        LookupCase{"AbsentSection", "[Options]\nBeepAfter=1\n", "Export", "BeepAfter", std::nullopt}),
    LabelOf());

// Sections keep the order of their first Set and keys keep the order within their section; the
// second Set on Options adds LangFile to the existing section instead of opening a new one.
TEST(IniFile, FormatsSectionsWithCrLf) {
  IniFile ini;
  ini.Set("Options", "BeepAfter", "1");
  ini.Set("Export", "CSVDelimiter", "44");
  ini.Set("Options", "LangFile", "");
  EXPECT_EQ(ini.Format(), "[Options]\r\nBeepAfter=1\r\nLangFile=\r\n\r\n[Export]\r\nCSVDelimiter=44\r\n");
}

// Parse keeps the spelling from the text, and Set matches the key in any case, so only the value
// changes while "beepafter" keeps its lower case and its position.
TEST(IniFile, SetReplacesKeyOfAnyCaseInPlace) {
  IniFile ini = IniFile::Parse("[options]\nbeepafter=0\nLangFile=x\n");
  ini.Set("Options", "BeepAfter", "1");
  EXPECT_EQ(ini.Format(), "[options]\r\nbeepafter=1\r\nLangFile=x\r\n");
}

// The name is matched in any case, and the header goes together with every key under it; the
// sections around it stay one blank line apart.
TEST(IniFile, EraseSectionRemovesItWhole) {
  IniFile ini = IniFile::Parse("[A]\nx=1\n[Passwords]\nCount=1\nItem1=5 \n[B]\ny=2\n");
  ini.EraseSection("PASSWORDS");
  EXPECT_FALSE(ini.HasSection("Passwords"));
  EXPECT_EQ(ini.Format(), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
}

// Sections and keys that no Set touches keep their place, and a new section goes at the end.
TEST(IniFile, RewriteKeepsUnknownSectionsAndKeys) {
  IniFile ini = IniFile::Parse("[Mine]\nZ=9\n[Options]\nOld=1\nBeepAfter=0\n");
  ini.Set("Options", "BeepAfter", "1");
  ini.Set("Fields", "TrimValues", "0");
  EXPECT_EQ(ini.Format(), "[Mine]\r\nZ=9\r\n\r\n[Options]\r\nOld=1\r\nBeepAfter=1\r\n\r\n[Fields]\r\nTrimValues=0\r\n");
}

// Values that reading would otherwise change come back unchanged through their quotes;
// line breaks cannot be stored in one line and become blanks.
struct ValueCase {
  const char* label;
  // Value handed to Set.
  std::string written;
  // Expected text after "K=" in the formatted output.
  std::string line;
  // What Find returns after parsing the formatted text again; it differs from written only where
  // line breaks were replaced.
  std::string readBack;
};

class IniValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IniValueTest, WritesAndReadsBack) {
  const ValueCase& c = GetParam();
  IniFile ini;
  ini.Set("S", "K", c.written);
  const std::string text = ini.Format();
  EXPECT_EQ(text, "[S]\r\nK=" + c.line + "\r\n");
  EXPECT_EQ(IniFile::Parse(text).Find("S", "K"), c.readBack);
}

// Quotes are added when a value starts or ends with a blank, or when it both starts and ends with
// a quote ("x" becomes ""x""), because reading strips one pair; a quote at one end only stays
// bare. Each CR or LF becomes one blank, so "[Passwords]" cannot start a new line, and a final
// "\n" becomes a trailing blank that then needs quotes.
INSTANTIATE_TEST_SUITE_P(IniFile, IniValueTest,
                         ::testing::Values(ValueCase{"Plain", "a b", "a b", "a b"}, ValueCase{"Empty", "", "", ""},
                                           ValueCase{"LeadingBlank", " a", "\" a\"", " a"},
                                           ValueCase{"TrailingBlank", "70 198 ", "\"70 198 \"", "70 198 "},
                                           ValueCase{"Quoted", "\"x\"", "\"\"x\"\"", "\"x\""},
                                           ValueCase{"QuoteAtOneEnd", "\"x", "\"x", "\"x"},
                                           ValueCase{"LineBreaks", "a\r\n[Passwords]\nb", "a  [Passwords] b",
                                                     "a  [Passwords] b"},
                                           ValueCase{"LineBreakAtEnd", "a\n", "\"a \"", "a "}),
                         LabelOf());

// Load gives an empty IniFile for a missing file or a folder, while Read gives no value for both.
TEST(IniFile, LoadOfMissingFileOrFolderIsEmpty) {
  ScratchDir dir;
  EXPECT_EQ(IniFile::Load(dir / "missing.ini").Format(), "");
  EXPECT_EQ(IniFile::Load(dir.Path()).Format(), "");
  EXPECT_FALSE(IniFile::Read(dir / "missing.ini").has_value());
  EXPECT_FALSE(IniFile::Read(dir.Path()).has_value());
  WriteWholeFile(dir / "a.ini", "[A]\nx=1\n");
  EXPECT_EQ(IniFile::Read(dir / "a.ini")->Find("a", "X"), "1");
}

TEST(IniFile, LoadReadsFileUpToTheSizeLimit) {
  ScratchDir dir;
  const std::string head = "[A]\nx=1\n";
  // 8 bytes of head, then "\n", then kMaxFileBytes - 10 semicolons, then "\n", add up to exactly
  // kMaxFileBytes, so [B] starts just past the limit; the semicolon line is a comment.
  const std::string filler = "\n" + std::string(IniFile::kMaxFileBytes - head.size() - 2, ';') + "\n";
  WriteWholeFile(dir / "big.ini", head + filler + "[B]\ny=2\n");
  const IniFile ini = IniFile::Load(dir / "big.ini");
  EXPECT_EQ(ini.Find("A", "x"), "1");
  EXPECT_FALSE(ini.HasSection("B"));
}

}  // namespace
}  // namespace tessaly
