// Registering as the desktop's viewer of DBISAM tables, against temporary XDG folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "config/desktop_integration.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::RunCommand;
using testing::ScratchDir;
using testing::WriteWholeFile;

// Every file below the folder, except what the desktop's cache tools generate.
std::set<std::string> OwnFiles(const fs::path& root) {
  // Each element joins the path relative to the root, a newline and the file's bytes, so two
  // snapshots compare equal only when the same files exist with the same contents.
  std::set<std::string> files;
  // A root that does not exist yet gives an empty set instead of letting the recursive iterator
  // throw.
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    // The package XML under data/mime/packages stays in the snapshot, so a leftover or changed
    // tessaly.xml still shows up as a difference.
    const bool generatedMime = relative.starts_with("data/mime/") && !relative.starts_with("data/mime/packages/");
    if (generatedMime || relative == "data/applications/mimeinfo.cache") continue;
    files.insert(relative + "\n" + ReadWholeFile(entry.path().string()));
  }
  return files;
}

class DesktopIntegration : public ::testing::Test {
 protected:
  // Data and config are two subfolders of one scratch directory, so each test starts from empty
  // folders and a snapshot of the scratch root covers both.
  DesktopFolders Folders() const { return {dir_ / "data", dir_ / "config"}; }
  ScratchDir dir_;
};

TEST_F(DesktopIntegration, RegisterWritesTheEntryTheTypeAndTheDefault) {
  // The program path holds a space, so each Exec line below must carry it quoted, followed by %f.
  const std::string message = RegisterDesktopViewer(Folders(), "/opt/my tools/tessaly");
  EXPECT_EQ(message, "Tessaly: successfully registered as default viewer for files");
  const std::string entry = ReadWholeFile((dir_ / "data/applications/tessaly.desktop").string());
  EXPECT_NE(entry.find("Exec=\"/opt/my tools/tessaly\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/x-dbisam-table;\n"), std::string::npos);
  // Each export action gets its own Exec line that passes the file and then "/e" with the format,
  // for example "%f /e csv".
  for (const char* verb : {"csv", "xlw", "sql", "xml", "htm"})
    EXPECT_NE(entry.find(std::string("Exec=\"/opt/my tools/tessaly\" %f /e ") + verb + "\n"), std::string::npos)
        << verb;
  EXPECT_NE(entry.find("[Desktop Action savexls]\nName=Save to XLS\n"), std::string::npos);
  const std::string mime = ReadWholeFile((dir_ / "data/mime/packages/tessaly.xml").string());
  EXPECT_NE(mime.find("<mime-type type=\"application/x-dbisam-table\">"), std::string::npos);
  // With no glob the type can only be matched by content, which the header test below checks
  // against a plain .dat file.
  EXPECT_EQ(mime.find("<glob"), std::string::npos) << "other .dat files must not be claimed by their name";
  // The whole file is compared: starting from an empty config, registering writes only the default
  // section and its one association.
  EXPECT_EQ(ReadWholeFile((dir_ / "config/mimeapps.list").string()),
            "[Default Applications]\napplication/x-dbisam-table=tessaly.desktop;\n");
}

TEST_F(DesktopIntegration, TheEntryPassesTheDesktopValidator) {
  // The validator is optional on the build machine; without it the test is skipped rather than
  // failed.
  if (RunCommand("command -v desktop-file-validate").exitCode != 0) GTEST_SKIP() << "no desktop-file-validate";
  RegisterDesktopViewer(Folders(), "/usr/bin/tessaly");
  const auto result =
      RunCommand("desktop-file-validate '" + (dir_ / "data/applications/tessaly.desktop").string() + "'");
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(DesktopIntegration, UnregisterRemovesExactlyWhatRegisterAdded) {
  // The files written here stand for other programs' settings that registering must keep and
  // unregistering must leave byte for byte.
  fs::create_directories(dir_ / "config");
  WriteWholeFile((dir_ / "config/mimeapps.list").string(),
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\nimage/png=eog.desktop;\n");
  fs::create_directories(dir_ / "data/applications");
  WriteWholeFile((dir_ / "data/applications/other.desktop").string(), "[Desktop Entry]\nName=Other\n");
  // The snapshot is taken before any registration, so it holds only the pre-existing files.
  const std::set<std::string> before = OwnFiles(dir_.Path());

  RegisterDesktopViewer(Folders(), "/usr/bin/tessaly");
  RegisterDesktopViewer(Folders(), "/usr/bin/tessaly");  // twice: still one default line
  const std::string mimeapps = ReadWholeFile((dir_ / "config/mimeapps.list").string());
  // The association is appended to the existing Default Applications section; the Added
  // Associations section and the image/png line stay unchanged.
  EXPECT_EQ(mimeapps,
            "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\nimage/png=eog.desktop;\n"
            "application/x-dbisam-table=tessaly.desktop;\n");

  EXPECT_EQ(UnregisterDesktopViewer(Folders()), "Tessaly: successfully unregistered as default viewer for files");
  // Comparing with the snapshot proves the tessaly files and the association line are gone while
  // the other programs' files and lines are unchanged.
  EXPECT_EQ(OwnFiles(dir_.Path()), before);
}

TEST_F(DesktopIntegration, RegisterAndUnregisterOnAnEmptyHomeLeaveNoFile) {
  RegisterDesktopViewer(Folders(), "/usr/bin/tessaly");
  UnregisterDesktopViewer(Folders());
  // Only regular files are compared, so folders that registering created are not checked here.
  EXPECT_EQ(OwnFiles(dir_.Path()), std::set<std::string>{});
}

TEST_F(DesktopIntegration, UnregisterWithoutRegisteringChangesNothing) {
  const std::set<std::string> before = OwnFiles(dir_.Path());
  // Unregistering reports success even when there was nothing to remove.
  EXPECT_EQ(UnregisterDesktopViewer(Folders()), "Tessaly: successfully unregistered as default viewer for files");
  EXPECT_EQ(OwnFiles(dir_.Path()), before);
}

TEST_F(DesktopIntegration, TheMimeDatabaseKnowsATableByItsHeader) {
  if (RunCommand("command -v update-mime-database && command -v gio").exitCode != 0)
    GTEST_SKIP() << "no update-mime-database or gio";
  const auto fixtures = testing::SharedFixturesDir();
  if (!fixtures) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  RegisterDesktopViewer(Folders(), "/usr/bin/tessaly");
  // A .dat file of 600 'x' bytes has the table's extension but not its header, so it must not get
  // the table type.
  WriteWholeFile((dir_ / "other.dat").string(), std::string(600, 'x'));
  // These variables apply only to each gio command; pointing the user data home at the scratch
  // data folder makes the registered type visible to it.
  const std::string env = "XDG_DATA_HOME='" + (dir_ / "data").string() + "' XDG_DATA_DIRS=/usr/share ";
  const std::string query = "gio info -a standard::content-type '";
  const auto table = RunCommand(env + query + (*fixtures / "alltypes.dat").string() + "'");
  EXPECT_NE(table.output.find("application/x-dbisam-table"), std::string::npos) << table.output;
  const auto other = RunCommand(env + query + (dir_ / "other.dat").string() + "'");
  EXPECT_EQ(other.output.find("application/x-dbisam-table"), std::string::npos) << other.output;
}

// The files the package installs are the ones registering writes, with the program
// found on the PATH.
TEST(DesktopPackaging, InstalledFilesMatchWhatRegisteringWrites) {
  // The packaged entry is the one built for the bare name "tessaly", so the installed Exec line
  // relies on the PATH instead of an absolute path.
  EXPECT_EQ(ReadWholeFile(std::string(TESSALY_SOURCE_DIR) + "/packaging/tessaly.desktop"), DesktopEntry("tessaly"));
  EXPECT_EQ(ReadWholeFile(std::string(TESSALY_SOURCE_DIR) + "/packaging/tessaly-mime.xml"), MimePackage());
}

}  // namespace
}  // namespace tessaly
