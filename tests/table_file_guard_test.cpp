// An export never writes over the table it reads, whatever name reaches the table's files:
// its blob file, a symbolic or hard link, a linked folder, or a companion file (the XML
// stylesheet, a dBase memo file, a picture) that is one of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "export/export_dispatch.h"
#include "export/picture.h"
#include "export/table_file_guard.h"
#include "tests/export_writer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::ExportTable;
using testing::ReadWholeFile;

struct GuardCase {
  const char* name;
  const char* format;
  const char* output;  // in the table's folder ("t.dat", "t.blb")
  std::function<void(const fs::path& dir)> prepare;
  const char* through;  // the other name the message gives for the table's file; "" for none
};

class TableFileGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(TableFileGuardTest, RefusesBeforeWritingAnything) {
  const GuardCase& c = GetParam();
  ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const fs::path dir = table.Dir().Path();
  ASSERT_TRUE(fs::exists(dir / "t.blb"));
  const std::string data = ReadWholeFile(dir / "t.dat");
  const std::string blobs = ReadWholeFile(dir / "t.blb");
  if (c.prepare) c.prepare(dir);
  const std::vector<fs::path> before{fs::directory_iterator(dir), fs::directory_iterator()};
  try {
    ExportToFile(table.Host(), ExportJob{(dir / c.output).string(), "", "", -1, -1}, c.format, table.Data());
    ADD_FAILURE() << "the export ran";
  } catch (const OutputIsTableError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("The export would overwrite the table's file \"" + dir.string() + "/t."), std::string::npos)
        << what;
    if (*c.through != '\0')
      EXPECT_NE(what.find("through \"" + (dir / c.through).string() + "\""), std::string::npos) << what;
    EXPECT_TRUE(what.ends_with("; nothing was written.")) << what;
  }
  EXPECT_EQ(ReadWholeFile(dir / "t.dat"), data);
  EXPECT_EQ(ReadWholeFile(dir / "t.blb"), blobs);
  const std::vector<fs::path> after{fs::directory_iterator(dir), fs::directory_iterator()};
  EXPECT_EQ(after.size(), before.size()) << "a file was created";
}

void SymbolicLink(const fs::path& dir, const char* target, const char* name) {
  fs::create_symlink(dir / target, dir / name);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, TableFileGuardTest,
    ::testing::Values(GuardCase{"TheTableItself", ".CSV", "t.dat", nullptr, ""},
                      GuardCase{"TheBlobFile", ".CSV", "t.blb", nullptr, ""},
                      GuardCase{"ASymbolicLink", ".CSV", "out.csv",
                                [](const fs::path& d) { SymbolicLink(d, "t.dat", "out.csv"); }, "out.csv"},
                      GuardCase{"AHardLink", ".SQL", "out.sql",
                                [](const fs::path& d) { fs::create_hard_link(d / "t.blb", d / "out.sql"); }, "out.sql"},
                      GuardCase{"ALinkedFolder", ".JSON", "linked/t.dat",
                                [](const fs::path& d) { fs::create_directory_symlink(d, d / "linked"); },
                                "linked/t.dat"},
                      GuardCase{"TheXmlStylesheet", ".XML", "out.xml",
                                [](const fs::path& d) { SymbolicLink(d, "t.dat", "out.xsl"); }, "out.xsl"},
                      GuardCase{"ADbaseMemoFile", ".DBF", "out.dbf",
                                [](const fs::path& d) { SymbolicLink(d, "t.blb", "out.FPT"); }, "out.FPT"}),
    [](const auto& p) { return std::string(p.param.name); });

// Picture names come with the rows, so each is checked as it is saved.
TEST(TableFileGuard, PictureFilesAreCheckedToo) {
  testing::ScratchDir dir;
  const std::string bitmap(
      "BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0"
      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\0",
      58);
  { std::ofstream(dir / "t.dat") << "table"; }
  fs::create_hard_link(dir / "t.dat", dir / "pic1_2.bmp");
  const TableFileGuard guard({(dir / "t.dat").string()});
  EXPECT_THROW(SavePicture(bitmap, dir.Path(), 1, 2, 0, &guard), OutputIsTableError);
  EXPECT_EQ(ReadWholeFile(dir / "t.dat"), "table");
  EXPECT_TRUE(SavePicture(bitmap, dir.Path(), 1, 3, 0, &guard));
}

}  // namespace
}  // namespace tessaly
