/*
 * Tests the settings file from end to end. The location tests check where the per-user and
 * all-users files go, based on XDG-style environment values. The read tests run both phases over
 * parsed text, where unreadable values keep their defaults. The round-trip tests check that
 * whatever WriteSettings writes reads back equal, and further tests pin the exact text and key
 * order. WriteSettings merges into what the file already holds: it writes the preferences only
 * when the changed flag is set, and always writes the lists and last export choices. The failure
 * and replacement tests check the OutputError messages and what is left on disk.
 */
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/param_names.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

using testing::LabelOf;
using testing::ReadWholeFile;
using testing::ScratchDir;
using testing::WriteWholeFile;

// Runs phase 1 and then phase 2 over the same parsed file, the order reading needs.
Settings ReadBothPhases(const IniFile& ini) {
  Settings settings;
  ReadSettingsPhase1(settings, ini);
  ReadSettingsPhase2(settings, ini);
  return settings;
}

// The part of the file text from "[name]" up to the next section.
std::string SectionText(const std::string& text, const std::string& name) {
  // A section starts at "[name]" plus CRLF and ends at the first blank line. The result keeps the
  // last key's CRLF but not the blank line, so "[A]\r\nk=1\r\n\r\n" gives "[A]\r\nk=1\r\n". The
  // last section runs to the end of the text.
  const auto start = text.find("[" + name + "]\r\n");
  if (start == std::string::npos) return "";
  const auto end = text.find("\r\n\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // Sorted so that comparisons don't depend on the order in which the directory lists its entries.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the terminating NUL, which is dropped, while NULs inside the literal are kept.
  return std::string(text, N - 1);
}

// ---- Location ----

struct LocationCase {
  const char* label;
  // The three environment values in order: config home, home, and the colon-separated list of
  // config folders.
  SettingsEnvironment environment;
  const char* userFile;
  const char* allUsersFile;
};

class SettingsLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocationTest, FollowsXdgFolders) {
  const LocationCase& c = GetParam();
  // /opt/tessaly is the program folder, used when there is no absolute user folder.
  const SettingsFileLocation location = SettingsFileLocationFor(c.environment, "/opt/tessaly");
  EXPECT_EQ(location.userFile, c.userFile);
  EXPECT_EQ(location.allUsersFile, c.allUsersFile);
}

// Only absolute paths count. A relative config home falls back to home/.config, and a relative
// home with no config home falls back to the program folder. Only the first entry of the config
// folder list is used, and /etc/xdg stands in for it when that entry is relative.
INSTANTIATE_TEST_SUITE_P(SettingsFile, SettingsLocationTest,
                         ::testing::Values(LocationCase{"ConfigHome",
                                                        {"/home/u/cfg", "/home/u", ""},
                                                        "/home/u/cfg/Korvath/tessaly/tessaly.ini",
                                                        "/etc/xdg/Korvath/tessaly/tessaly.ini"},
                                           LocationCase{"HomeOnly",
                                                        {"", "/home/u", ""},
                                                        "/home/u/.config/Korvath/tessaly/tessaly.ini",
                                                        "/etc/xdg/Korvath/tessaly/tessaly.ini"},
                                           LocationCase{"RelativeConfigHomeIgnored",
                                                        {"cfg", "/home/u", ""},
                                                        "/home/u/.config/Korvath/tessaly/tessaly.ini",
                                                        "/etc/xdg/Korvath/tessaly/tessaly.ini"},
                                           LocationCase{"NoUserFolderUsesProgramFolder",
                                                        {"", "", ""},
                                                        "/opt/tessaly/tessaly.ini",
                                                        "/etc/xdg/Korvath/tessaly/tessaly.ini"},
                                           LocationCase{"RelativeHomeUsesProgramFolder",
                                                        {"", "home", ""},
                                                        "/opt/tessaly/tessaly.ini",
                                                        "/etc/xdg/Korvath/tessaly/tessaly.ini"},
                                           LocationCase{"FirstConfigDir",
                                                        {"/c", "", "/site/xdg:/etc/xdg"},
                                                        "/c/Korvath/tessaly/tessaly.ini",
                                                        "/site/xdg/Korvath/tessaly/tessaly.ini"},
                                           LocationCase{"RelativeFirstConfigDirIgnored",
                                                        {"/c", "", "xdg:/site"},
                                                        "/c/Korvath/tessaly/tessaly.ini",
                                                        "/etc/xdg/Korvath/tessaly/tessaly.ini"}),
                         LabelOf());

// ---- Reading ----

TEST(SettingsFile, MissingFilesLeaveEveryDefault) {
  ScratchDir dir;
  const SettingsFileLocation location{dir / "user/tessaly.ini", dir / "all/tessaly.ini"};
  Settings settings;
  // changed is set beforehand and must end as in a default Settings, so reading resets it even
  // when no file exists.
  settings.changed = true;
  ReadSettingsPhase1(settings, LoadSettingsIni(location));
  ReadSettingsPhase2(settings, LoadSettingsIni(location));
  EXPECT_EQ(settings, Settings{});
}

// A file's text read in both phases; the expectation starts from the defaults.
struct ReadCase {
  const char* label;
  std::string text;
  // Applies, to a default Settings, the values the case expects to be read.
  void (*expect)(Settings& settings);
};

class SettingsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReadTest, ReadsValuesAndKeepsDefaultsForUnreadableOnes) {
  const ReadCase& c = GetParam();
  Settings expected;
  c.expect(expected);
  EXPECT_EQ(ReadBothPhases(IniFile::Parse(c.text)), expected);
}

// ConvertCRLFTo is stored as hex digits, two per byte, and an odd count keeps the default.
// Booleans take any non-zero number but not words. Character codes must be decimal and within
// 0..255. Enums out of range keep their defaults. Values tied to a save switch are read only when
// that switch is set in the same file.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, SettingsReadTest,
    ::testing::Values(
        ReadCase{"ConvertCRLFToCrLf", "[Export]\nConvertCRLFTo=0D0A\n", [](Settings&) {}},
        ReadCase{"ConvertCRLFToBackslashN", "[Export]\nConvertCRLFTo=5C6E\n",
                 [](Settings& s) { s.convertCRLFTo = "\\n"; }},
        ReadCase{"ConvertCRLFToEmpty", "[Export]\nConvertCRLFTo=\n", [](Settings& s) { s.convertCRLFTo = ""; }},
        ReadCase{"ConvertCRLFToOddLength", "[Export]\nConvertCRLFTo=0D0\n", [](Settings&) {}},
        ReadCase{"BoolNonZeroIsTrue", "[Options]\nLastOpened=2\n", [](Settings& s) { s.lastOpened = true; }},
        ReadCase{"BoolUnreadable", "[Options]\nBeepAfter=yes\n", [](Settings&) {}},
        ReadCase{"IntUnreadable", "[Options]\nSaveLastOpenedTab=1\nLastOpenedTab=two\n",
                 [](Settings& s) { s.saveLastOpenedTab = true; }},
        ReadCase{"LastOpenedTabOnlyWhenSaved", "[Options]\nLastOpenedTab=2\n", [](Settings&) {}},
        ReadCase{"LastExportDirectoryOnlyWhenSaved", "[Options]\nLastExportDirectory=/x\n", [](Settings&) {}},
        ReadCase{"CharCodes", "[Export]\nCSVDelimiter=59\nCSVSeparator=0\n[Fields]\nConvertSysCharsTo=233\n",
                 [](Settings& s) {
                   // Codes are decimal: 59 gives ';', 0 an empty character and 233 the byte 0xE9.
                   s.csvDelimiter = ';';
                   s.csvSeparator = '\0';
                   s.convertSysCharsTo = '\xE9';
                 }},
        ReadCase{"CharCodeOutOfRange", "[Export]\nCSVDelimiter=300\nCSVSeparator=-1\n", [](Settings&) {}},
        ReadCase{"CharCodeAsCharacter", "[Export]\nCSVDelimiter=;\n", [](Settings&) {}},
        ReadCase{"SqlFormat", "[Export]\nSQLFormat=4\n", [](Settings& s) { s.sqlFormat = SqlDialect::MySql; }},
        ReadCase{"SqlFormatOutOfRange", "[Export]\nSQLFormat=8\n", [](Settings&) {}},
        ReadCase{"GridColorStyleOutOfRange", "[Options]\nGridColorStyle=12\n", [](Settings&) {}},
        ReadCase{"GridColorStyleNegative", "[Options]\nGridColorStyle=-1\n", [](Settings&) {}},
        ReadCase{"GridFontPartial", "[Options]\nGridFont=Mono,,x\n", [](Settings& s) { s.gridFont.name = "Mono"; }},
        ReadCase{"WindowOnlyWhenSaved", "[Options]\nFormLeft=5\nBand0Width=7\n", [](Settings&) {}},
        ReadCase{"WindowUnreadableValues", "[Options]\nSaveFormPosition=1\nFormState=3\nFormLeft=x\nFormWidth=700\n",
                 [](Settings& s) {
                   s.saveFormPosition = true;
                   s.formWidth = 700;
                 }},
        ReadCase{"CountUnreadable", "[Recent]\nCount=many\nItem1=a\n", [](Settings&) {}},
        ReadCase{"CountNegative", "[Recent]\nCount=-3\nItem1=a\n", [](Settings&) {}},
        ReadCase{"MissingItemsAreEmpty", "[Recent]\nCount=3\nItem1=a\nItem3=c\n",
                 [](Settings& s) {
                   // Count 3 with Item2 absent yields three entries, the missing one empty.
                   s.recent = {"a", "", "c"};
                 }},
        ReadCase{"HugeCountBounded", "[Filters]\nCount=2000000000\nItem1=a\n",
                 [](Settings& s) {
                   // A count of 2000000000 is capped at 1000 entries, all empty except the first.
                   s.filters.assign(1000, "");
                   s.filters[0] = "a";
                 }},
        ReadCase{"PasswordsIgnoredWhenNotSaved", "[Passwords]\nSavePasswords=0\nCount=1\nItem1=196 140 \n",
                 [](Settings&) {}},
        ReadCase{"UnreadablePasswordsSkipped",
                 "[Passwords]\nSavePasswords=1\nCount=4\nItem1=196 140 \nItem2=9x \nItem3=\nItem4=\"140 \"\n",
                 [](Settings& s) {
                   // Of the four items, only Item1 and Item4 are taken: "9x " and an empty item
                   // are skipped, and the quoted Item4 is read without its quotes.
                   s.savePasswords = true;
                   s.passwords = {"ab", "a"};
                 }},
        ReadCase{"GarbageAroundKeys",
                 Bytes("\x01\x02\xFF\xFE[\n\0\0[Options\nLastOpened=1\n[Options]\r\nBeepAfter=0\r\n\x80"),
                 [](Settings& s) { s.beepAfter = false; }}),
    LabelOf());

TEST(SettingsFile, ReadingClearsTheChangedFlag) {
  const IniFile ini = IniFile::Parse("[Options]\nSaveFormPosition=1\n");
  Settings settings;
  settings.changed = true;
  ReadSettingsPhase1(settings, ini);
  EXPECT_FALSE(settings.changed);
  // Each phase resets changed on its own, so setting it again between the phases must not survive
  // phase 2.
  settings.changed = true;
  ReadSettingsPhase2(settings, ini);
  EXPECT_FALSE(settings.changed);
}

// Phase 1 leaves the window alone: the window is not yet there to take it.
TEST(SettingsFile, WindowPositionIsReadOnlyInPhase2) {
  const IniFile ini = IniFile::Parse("[Options]\nSaveFormPosition=1\nFormState=2\nFormLeft=40\nBand1Width=90\n");
  Settings settings;
  ReadSettingsPhase1(settings, ini);
  EXPECT_TRUE(settings.saveFormPosition);
  // formLeft is still 0 after phase 1, although SaveFormPosition=1 has already been read.
  EXPECT_EQ(settings.formLeft, 0);
  ReadSettingsPhase2(settings, ini);
  EXPECT_EQ(settings.formState, 2);
  EXPECT_EQ(settings.formLeft, 40);
  EXPECT_EQ(settings.band1Width, 90);
}

// ---- Round trip ----

struct RoundTripCase {
  const char* label;
  void (*change)(Settings& settings);
};

class SettingsRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SettingsRoundTripTest, ReadsBackWhatWasWritten) {
  ScratchDir dir;
  Settings written;
  GetParam().change(written);
  // changed is set so that every preference is written. Reading clears it, hence expected.changed
  // is false.
  written.changed = true;
  WriteSettings(written, dir / "tessaly.ini");
  Settings expected = written;
  expected.changed = false;
  EXPECT_EQ(ReadBothPhases(IniFile::Load(dir / "tessaly.ini")), expected);
}

void ChangeEverything(Settings& s) {
  // Every setting moves off its default, including a negative window left and a directory with a
  // blank in it.
  s.lastOpened = true;
  s.beepAfter = false;
  s.disableDialogAfterSave = true;
  s.saveFormPosition = true;
  s.formState = 2;
  s.formLeft = -10;
  s.formTop = 20;
  s.formWidth = 800;
  s.formHeight = 600;
  s.band0Width = 120;
  s.band1Width = 95;
  s.saveLastOpenedTab = true;
  s.lastOpenedTab = 2;
  s.showFileExplorer = true;
  s.saveLastExportDirectory = true;
  s.lastExportDirectory = "/home/u/out dir/";
  s.langFile = "/opt/tessaly/languages/german.lng";
  s.defaultDir = "/data";
  s.useCustomFont = true;
  s.gridFont = {"DejaVu Sans Mono", 0, 16711680, 11, 3};
  s.gridColorStyle = 11;
  s.csvDelimiter = ';';
  s.csvSeparator = '\'';
  s.toConvertCRLF = true;
  s.convertCRLFTo = "\\n";
  s.sqlFormat = SqlDialect::MsAccess;
  s.pictureFormat = 1;
  s.addHeaderToExport = false;
  s.headerToExport = "Made by me";
  s.breakExportOnException = true;
  s.addDBSchemaToSQLExport = true;
  s.dbSchemaToSQLExport = "sales";
  s.actionAfterExport = 2;
  s.fieldNameCase = 3;
  s.toConvertSysChars = true;
  s.convertSysCharsTo = '-';
  s.trimValues = 3;
  s.savePasswords = true;
  s.passwords = {"secret", "x"};
  s.recent = {"/t/a.dat", "/t/b.dat"};
  s.favoriteFiles = {"/t/f.dat"};
  s.filters = {"Name = 'x'", "ID > 3"};
  s.lastExportedFileFormat = 16;
  s.lastExportedFile = "/tmp/out.xlsx";
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, SettingsRoundTripTest,
                         ::testing::Values(RoundTripCase{"Defaults", [](Settings&) {}},
                                           RoundTripCase{"EveryKey", ChangeEverything},
                                           RoundTripCase{"EmptyCharactersStoredAsZero",
                                                         [](Settings& s) {
                                                           // Empty characters are written as code 0 and an
                                                           // empty replacement as an empty value, and they must
                                                           // read back empty rather than as defaults.
                                                           s.csvDelimiter = '\0';
                                                           s.csvSeparator = '\0';
                                                           s.convertSysCharsTo = '\0';
                                                           s.convertCRLFTo = "";
                                                         }},
                                           RoundTripCase{"HighCharacterCodes",
                                                         [](Settings& s) {
                                                           s.csvDelimiter = '\xA7';
                                                           s.convertSysCharsTo = '\xE9';
                                                           // A high byte and a control byte in the replacement
                                                           // must survive the hex form.
                                                           s.convertCRLFTo = "\xFF\x01";
                                                         }},
                                           RoundTripCase{"BlanksAndQuotesAroundStrings",
                                                         [](Settings& s) {
                                                           // Leading and trailing blanks and surrounding quotes
                                                           // must come back as part of the value.
                                                           s.headerToExport = "  padded  ";
                                                           s.dbSchemaToSQLExport = "\"dbo\"";
                                                           s.recent = {" /t/lead.dat"};
                                                         }},
                                           RoundTripCase{"PasswordsOfEveryByte",
                                                         [](Settings& s) {
                                                           s.savePasswords = true;
                                                           // Codes 1, 18, ... 239, each repeated three times,
                                                           // plus a password ending in a blank.
                                                           for (int code = 1; code < 256; code += 17)
                                                             s.passwords.push_back(std::string(3, char(code)));
                                                           s.passwords.push_back("with blank ");
                                                         }},
                                           RoundTripCase{"ManyFavoritesAndPasswordsKept",
                                                         [](Settings& s) {
                                                           s.savePasswords = true;
                                                           // Fifty passwords and nine favourites must all come
                                                           // back; unlike recent files and filters, these lists
                                                           // are not cut to five.
                                                           for (int i = 1; i <= 50; ++i)
                                                             s.passwords.push_back("pw" + std::to_string(i));
                                                           for (int i = 1; i <= 9; ++i)
                                                             s.favoriteFiles.push_back("/f/" + std::to_string(i) +
                                                                                       ".dat");
                                                         }}),
                         LabelOf());

// ---- Writing ----

TEST(SettingsFile, WritesSectionsAndKeysInOrder) {
  ScratchDir dir;
  Settings settings;
  settings.changed = true;
  WriteSettings(settings, dir / "tessaly.ini");
  // The whole file for default settings: fixed section and key order, CRLF line ends, and a blank
  // line between sections but none after the last. Characters are written as decimal codes and the
  // replacement as hex.
  EXPECT_EQ(ReadWholeFile(dir / "tessaly.ini"),
            "[Options]\r\nLastOpened=0\r\nBeepAfter=1\r\nDisableDialogAfterSave=0\r\nSaveFormPosition=0\r\n"
            "SaveLastOpenedTab=0\r\nShowFileExplorer=0\r\nSaveLastExportDirectory=0\r\nLangFile=\r\n"
            "UpdateURL=https://tessaly.korvath.example/version.xml\r\nDefaultDir=\r\n"
            "MaxBlobSize=256\r\n"
            "UseCustomFont=0\r\nGridFont=Sans Serif,1,0,9,0\r\nGridColorStyle=0\r\n\r\n"
            "[Export]\r\nCSVDelimiter=44\r\nCSVSeparator=34\r\nToConvertCRLF=0\r\nConvertCRLFTo=0D0A\r\n"
            "SQLFormat=0\r\nPictureFormat=0\r\nAddHeaderToExport=1\r\n"
            "HeaderToExport=Generated by Tessaly (Korvath Software, https://tessaly.korvath.example)\r\n"
            "BreakExportOnException=0\r\nAddDBSchemaToSQLExport=0\r\nDBSchemaToSQLExport=[dbo]\r\n"
            "ActionAfterExport=0\r\n\r\n"
            "[Fields]\r\nFieldNameCase=0\r\nToConvertSysChars=0\r\nConvertSysCharsTo=95\r\nTrimValues=0\r\n\r\n"
            "[Passwords]\r\nSavePasswords=0\r\n\r\n"
            "[Recent]\r\nCount=0\r\n\r\n[FavoriteFiles]\r\nCount=0\r\n\r\n[Filters]\r\nCount=0\r\n\r\n"
            "[Exported]\r\nLastExportedFileFormat=0\r\nLastExportedFile=\r\n");
}

TEST(SettingsFile, ConditionalValuesWrittenOnlyWhenTheirSwitchIsOn) {
  ScratchDir dir;
  Settings settings;
  settings.changed = true;
  // These three values are set, but their switches are off, so none of their keys may appear.
  settings.formLeft = 33;
  settings.lastOpenedTab = 2;
  settings.lastExportDirectory = "/x";
  WriteSettings(settings, dir / "off.ini");
  const std::string off = ReadWholeFile(dir / "off.ini");
  for (const char* key : {"FormState=", "FormLeft=", "Band0Width=", "LastOpenedTab=", "LastExportDirectory="}) {
    EXPECT_EQ(off.find(std::string("\r\n") + key), std::string::npos) << key;
  }
  // With the switches on, the window keys follow SaveFormPosition in order, with defaults for the
  // ones not set, such as FormWidth 633 and FormHeight 560.
  settings.saveFormPosition = settings.saveLastOpenedTab = settings.saveLastExportDirectory = true;
  WriteSettings(settings, dir / "on.ini");
  const std::string on = ReadWholeFile(dir / "on.ini");
  EXPECT_NE(on.find("\r\nSaveFormPosition=1\r\nFormState=0\r\nFormLeft=33\r\nFormTop=0\r\nFormWidth=633\r\n"
                    "FormHeight=560\r\nBand0Width=0\r\nBand1Width=0\r\nSaveLastOpenedTab=1\r\nLastOpenedTab=2\r\n"),
            std::string::npos);
  EXPECT_NE(on.find("\r\nSaveLastExportDirectory=1\r\nLastExportDirectory=/x\r\n"), std::string::npos);
}

TEST(SettingsFile, SixRecentFilesGiveCountFiveAndSixItems) {
  ScratchDir dir;
  Settings settings;
  // changed is not set, but the lists are still written. With six entries, Count is written as 5
  // while six Item keys appear, and reading takes only Count items.
  for (int i = 1; i <= 6; ++i) settings.recent.push_back("/t/" + std::to_string(i) + ".dat");
  settings.filters = {"a", "b", "c", "d", "e", "f"};
  WriteSettings(settings, dir / "tessaly.ini");
  const std::string text = ReadWholeFile(dir / "tessaly.ini");
  EXPECT_EQ(SectionText(text, "Recent"),
            "[Recent]\r\nCount=5\r\nItem1=/t/1.dat\r\nItem2=/t/2.dat\r\nItem3=/t/3.dat\r\nItem4=/t/4.dat\r\n"
            "Item5=/t/5.dat\r\nItem6=/t/6.dat\r\n");
  EXPECT_NE(SectionText(text, "Filters").find("Count=5\r\n"), std::string::npos);
  const Settings read = ReadBothPhases(IniFile::Load(dir / "tessaly.ini"));
  EXPECT_EQ(read.recent, std::vector<std::string>(settings.recent.begin(), settings.recent.begin() + 5));
  EXPECT_EQ(read.filters, std::vector<std::string>({"a", "b", "c", "d", "e"}));
}

TEST(SettingsFile, CharactersAndReplacementAreStoredAsCodes) {
  ScratchDir dir;
  Settings settings;
  settings.changed = true;
  settings.csvDelimiter = '\0';
  settings.csvSeparator = '\t';
  settings.convertCRLFTo = "\\n";
  WriteSettings(settings, dir / "tessaly.ini");
  const std::string text = SectionText(ReadWholeFile(dir / "tessaly.ini"), "Export");
  // An empty delimiter is written as 0 and a tab as 9; the replacement "\\n" becomes two hex
  // digits per byte.
  EXPECT_NE(text.find("\r\nCSVDelimiter=0\r\nCSVSeparator=9\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nConvertCRLFTo=5C6E\r\n"), std::string::npos);
}

TEST(SettingsFile, StoredPasswordsAreScrambled) {
  ScratchDir dir;
  Settings settings;
  settings.changed = true;
  settings.savePasswords = true;
  settings.passwords = {"ab", "a"};
  WriteSettings(settings, dir / "tessaly.ini");
  // Items are written quoted, each in a scrambled form of its password, and SavePasswords comes
  // after them.
  EXPECT_EQ(SectionText(ReadWholeFile(dir / "tessaly.ini"), "Passwords"),
            "[Passwords]\r\nCount=2\r\nItem1=\"196 140 \"\r\nItem2=\"140 \"\r\nSavePasswords=1\r\n");
}

TEST(SettingsFile, SavePasswordsOffErasesTheSectionButItsOwnLine) {
  ScratchDir dir;
  WriteWholeFile(dir / "tessaly.ini",
                 "[Passwords]\r\nSavePasswords=1\r\nCount=2\r\nItem1=196 140 \r\nItem2=140 \r\nOther=x\r\n"
                 "[Mine]\r\nKeep=1\r\n");
  Settings settings;
  settings.changed = true;
  settings.passwords = {"ab"};  // not saved: the switch is off
  WriteSettings(settings, dir / "tessaly.ini");
  const std::string text = ReadWholeFile(dir / "tessaly.ini");
  // With SavePasswords off, the section shrinks to that one line. Count, the items and even the
  // unknown Other key are dropped, while the next section survives.
  EXPECT_EQ(SectionText(text, "Passwords"), "[Passwords]\r\nSavePasswords=0\r\n");
  EXPECT_EQ(text.find("196 140"), std::string::npos);
  EXPECT_NE(text.find("[Mine]\r\nKeep=1\r\n"), std::string::npos);
}

// Without a change only the lists and the last export choices are written; what the file
// holds for the rest, and sections of other programs, stay as they were.
TEST(SettingsFile, UnchangedSettingsKeepTheFilesPreferences) {
  ScratchDir dir;
  WriteWholeFile(dir / "tessaly.ini",
                 "[Mine]\r\nx=1\r\n[Options]\r\nBeepAfter=0\r\nExtra=y\r\n[Passwords]\r\nSavePasswords=1\r\n"
                 "Count=1\r\nItem1=140 \r\n[Recent]\r\nCount=3\r\nItem1=/o/1\r\nItem2=/o/2\r\nItem3=/o/3\r\n");
  Settings settings;
  settings.recent = {"/n/1.dat"};
  settings.lastExportedFile = "/e.csv";
  // changed stays false here, so the file's own preferences are not overwritten.
  WriteSettings(settings, dir / "tessaly.ini");
  // Unchanged sections are copied with Extra and [Mine] kept, and a blank line is added after each
  // section. Item1 loses its trailing blank. The lists and [Exported] are rewritten from settings.
  EXPECT_EQ(ReadWholeFile(dir / "tessaly.ini"),
            "[Mine]\r\nx=1\r\n\r\n[Options]\r\nBeepAfter=0\r\nExtra=y\r\n\r\n[Passwords]\r\nSavePasswords=1\r\n"
            "Count=1\r\nItem1=140\r\n\r\n[Recent]\r\nCount=1\r\nItem1=/n/1.dat\r\n\r\n[FavoriteFiles]\r\nCount=0\r\n"
            "\r\n[Filters]\r\nCount=0\r\n\r\n[Exported]\r\nLastExportedFileFormat=0\r\nLastExportedFile=/e.csv\r\n");
}

// ---- Per-user and all-users files ----

TEST(SettingsFile, AllUsersFileIsReadWhileTheUserFileIsMissing) {
  ScratchDir dir;
  const SettingsFileLocation location{dir / "user/Korvath/tessaly/tessaly.ini",
                                      dir / "all/Korvath/tessaly/tessaly.ini"};
  std::filesystem::create_directories(location.allUsersFile.parent_path());
  WriteWholeFile(location.allUsersFile, "[Options]\r\nBeepAfter=0\r\n[Fields]\r\nTrimValues=3\r\n");
  // Only the all-users file exists, so its BeepAfter=0 is what gets read.
  EXPECT_FALSE(ReadBothPhases(LoadSettingsIni(location)).beepAfter);

  // The first write carries the all-users values into the new per-user file.
  Settings settings = ReadBothPhases(LoadSettingsIni(location));
  settings.recent = {"/t/a.dat"};
  WriteSettings(settings, location);
  ASSERT_TRUE(std::filesystem::exists(location.userFile));

  // Once the per-user file exists, the all-users file is no longer read. Its new LastOpened=1 is
  // ignored, while the values carried over earlier stay.
  WriteWholeFile(location.allUsersFile, "[Options]\r\nLastOpened=1\r\n");
  const Settings read = ReadBothPhases(LoadSettingsIni(location));
  EXPECT_FALSE(read.beepAfter);
  EXPECT_EQ(read.trimValues, 3);
  EXPECT_FALSE(read.lastOpened);
  EXPECT_EQ(read.recent, std::vector<std::string>{"/t/a.dat"});
}

TEST(SettingsFile, WritingCreatesTheFolderChain) {
  ScratchDir dir;
  // Four missing folders must be created; afterwards the last of them holds only the settings file
  // and no temporary file.
  const SettingsFileLocation location{dir / "a/b/Korvath/tessaly/tessaly.ini", dir / "none.ini"};
  WriteSettings(Settings{}, location);
  EXPECT_TRUE(std::filesystem::is_regular_file(location.userFile));
  EXPECT_EQ(FilesIn(location.userFile.parent_path()), std::vector<std::string>{"tessaly.ini"});
}

// ---- Failures ----

TEST(SettingsFile, FolderThatCannotBeCreatedIsAnError) {
  ScratchDir dir;
  // A regular file sits where a folder is needed, so the folder chain cannot be made; the message
  // must name the full folder asked for.
  WriteWholeFile(dir / "blocker", "a file where a folder should be");
  const std::filesystem::path folder = dir / "blocker/Korvath/tessaly";
  try {
    WriteSettings(Settings{}, folder / "tessaly.ini");
    FAIL() << "no error";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to create directory \"" + folder.string() + "\"");
  }
}

// A write that fails part-way leaves the old file whole and no temporary file behind.
class FileSizeLimit {
 public:
  // Sets only the soft file-size limit, keeping the hard one. The destructor restores both the old
  // limits and the old SIGXFSZ handler; copying is deleted so that happens once.
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a killed process
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // The limits in force before construction, put back on destruction.
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(SettingsFile, FailedWriteLeavesThePreviousFile) {
  ScratchDir dir;
  const std::string previous = "[Options]\r\nBeepAfter=0\r\n";
  WriteWholeFile(dir / "tessaly.ini", previous);
  Settings settings;
  settings.changed = true;
  // A 4000-byte header makes the file larger than the 512-byte limit set below.
  settings.headerToExport = std::string(4000, 'h');
  try {
    // The limit lives only inside the try block, so the checks after the catch run under the old
    // limit again.
    const FileSizeLimit limit(512);
    WriteSettings(settings, dir / "tessaly.ini");
    FAIL() << "no error";
  } catch (const OutputError& error) {
    // The message must start with the file name; the system's reason after the colon is not
    // checked.
    EXPECT_EQ(std::string(error.what()).rfind("Unable to write file \"" + (dir / "tessaly.ini").string() + "\": ", 0),
              0u)
        << error.what();
  }
  // The old file must be untouched, and no temporary file may be left in the folder.
  EXPECT_EQ(ReadWholeFile(dir / "tessaly.ini"), previous);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"tessaly.ini"});
}

// An existing file that cannot be read is not replaced by one without its preferences.
TEST(SettingsFile, UnreadableFileInPlaceIsAnErrorAndStays) {
  ScratchDir dir;
  // A folder in the file's place cannot be read as a settings file.
  std::filesystem::create_directories(dir / "tessaly.ini/inside");
  try {
    WriteSettings(Settings{}, dir / "tessaly.ini");
    FAIL() << "no error";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unable to write file \"" + (dir / "tessaly.ini").string() + "\": the file there cannot be read");
  }
  // The folder and its contents remain, and nothing else was created beside them.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "tessaly.ini/inside"));
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"tessaly.ini"});
}

// ---- How the file is replaced ----

TEST(SettingsFile, SymbolicLinkIsFollowedAndKept) {
  ScratchDir dir;
  WriteWholeFile(dir / "real.ini", "[Mine]\r\nx=1\r\n");
  // A relative link to real.ini: the write must go to the target and leave the link as a link.
  std::filesystem::create_symlink("real.ini", dir / "tessaly.ini");
  WriteSettings(Settings{}, dir / "tessaly.ini");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "tessaly.ini"));
  // real.ini must start with its own section, followed by the lists written for unchanged
  // settings.
  EXPECT_EQ(ReadWholeFile(dir / "real.ini").rfind("[Mine]\r\nx=1\r\n\r\n[Recent]", 0), 0u);
}

TEST(SettingsFile, NewFileIsPrivateAndExistingOneKeepsItsPermissions) {
  ScratchDir dir;
  using std::filesystem::perms;
  WriteSettings(Settings{}, dir / "new.ini");
  // A new file gets only owner read and write.
  EXPECT_EQ(std::filesystem::status(dir / "new.ini").permissions(), perms::owner_read | perms::owner_write);
  WriteWholeFile(dir / "old.ini", "");
  std::filesystem::permissions(dir / "old.ini", perms::owner_read | perms::owner_write | perms::group_read);
  // Rewriting an existing file must keep its group read permission.
  WriteSettings(Settings{}, dir / "old.ini");
  EXPECT_EQ(std::filesystem::status(dir / "old.ini").permissions(),
            perms::owner_read | perms::owner_write | perms::group_read);
}

}  // namespace
}  // namespace tessaly
