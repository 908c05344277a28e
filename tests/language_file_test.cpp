// Language files: reading [Translations] and [Custom], and the language menu's choices.
#include "config/language_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

// A key under Translations is split at '.' and each part is trimmed; the last part is the property
// and the rest is the path. A key with no dot or with an empty part is dropped, and so is a line
// without '='. A '~' in the value becomes a tab. Section names and Custom lookups match in any
// case, and keys in other sections are ignored.
TEST(LanguageFileTest, ReadsPathsValuesAndCustomTexts) {
  const LanguageFile file = LanguageFile::Parse(
      "\xEF\xBB\xBF; comment\r\n"
      "[Translations]\r\n"
      " frmMain . miOpen . Caption =&Open...~Ctrl+O\r\n"
      "frmMain.Caption=Window\n"
      "NoProperty=x\n"
      "frmMain..Caption=skipped\n"
      "line without equals\n"
      "[custom]\n"
      "strLoading=Lade...\n"
      "[Other]\n"
      "strIgnored=x\n");
  // Only the first two Translations lines survive.
  ASSERT_EQ(file.translations.size(), 2u);
  EXPECT_EQ(file.translations[0].path, (std::vector<std::string>{"frmMain", "miOpen"}));
  EXPECT_EQ(file.translations[0].property, "Caption");
  EXPECT_EQ(file.translations[0].value, "&Open...\tCtrl+O");
  EXPECT_EQ(file.translations[1].path, std::vector<std::string>{"frmMain"});
  EXPECT_EQ(file.Custom("STRLOADING"), "Lade...");
  EXPECT_FALSE(file.Custom("strIgnored").has_value());
}

TEST(LanguageFileTest, MissingFileAndFileWithoutCustomSection) {
  testing::ScratchDir dir;
  // Unlike IniFile::Load, a missing file gives no value here instead of an empty result.
  EXPECT_FALSE(LanguageFile::Load(dir / "missing.lng").has_value());
  const LanguageFile file = LanguageFile::Parse("[Translations]\nfrmMain.Caption=x\n");
  EXPECT_TRUE(file.custom.empty());
  EXPECT_FALSE(file.Custom("strLoading").has_value());
}

// Only files ending in .lng, in any case, are listed; the caption is the file stem with only its
// first letter in upper case, and the choices are sorted by caption. LanguagesFolder gives the
// languages subfolder while it exists and the given folder otherwise.
TEST(LanguageFileTest, MenuListsLngFilesAlphabetically) {
  testing::ScratchDir dir;
  std::filesystem::create_directory(dir / "languages");
  // Each temporary std::ofstream creates an empty file.
  for (const char* name : {"beta.lng", "Alpha.lng", "GERMAN.LNG", "notes.txt"}) std::ofstream(dir / "languages" / name);
  EXPECT_EQ(LanguagesFolder(dir.Path()), dir / "languages");
  const std::vector<LanguageChoice> choices = FindLanguageFiles(LanguagesFolder(dir.Path()));
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].caption, "Alpha");
  EXPECT_EQ(choices[1].caption, "Beta");
  EXPECT_EQ(choices[2].caption, "German");
  EXPECT_EQ(choices[2].file.filename(), "GERMAN.LNG");
  std::filesystem::remove_all(dir / "languages");
  EXPECT_EQ(LanguagesFolder(dir.Path()), dir.Path());
}

// The shipped files parse and translate the same components.
TEST(LanguageFileTest, ShippedFilesCoverTheSamePaths) {
  const auto english = LanguageFile::Load(std::filesystem::path(TESSALY_SOURCE_DIR) / "languages" / "english.lng");
  const auto german = LanguageFile::Load(std::filesystem::path(TESSALY_SOURCE_DIR) / "languages" / "german.lng");
  ASSERT_TRUE(english && german);
  ASSERT_EQ(english->translations.size(), german->translations.size());
  // Entries are compared by position, so both files must list them in the same order.
  for (std::size_t i = 0; i < english->translations.size(); ++i) {
    EXPECT_EQ(english->translations[i].path, german->translations[i].path);
    EXPECT_EQ(english->translations[i].property, german->translations[i].property);
  }
  // For Custom only the number of entries is compared.
  EXPECT_EQ(english->custom.size(), german->custom.size());
}

}  // namespace
}  // namespace tessaly
