// A table that holds less than it announces still loads, but says so: a record area cut
// short, a missing blob file, blobs whose chain ends early.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/table_document.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
namespace fx = fixture;

// One way of damaging the freshly written files, with the warning it should cause; damage may be
// null, which leaves both files as written.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& dat, const fs::path& blb)> damage;
  const char* warning;  // a part of the one warning expected; "" for none
};

class LoadWarnings : public ::testing::TestWithParam<DamageCase> {};

TEST_P(LoadWarnings, SayWhatIsMissing) {
  const DamageCase& c = GetParam();
  testing::ScratchDir dir;
  const fs::path dat = dir / "t.dat";
  fx::TableSpec spec;
  spec.fields = {fx::MakeField("Nr", fx::type::kInteger), fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo)};
  // Small blob blocks make each 500-character memo span several blocks, so cutting the blob file
  // can break a chain part way.
  spec.blobBlockSize = 64;
  {
    // The writer lives in its own scope, so the files are finished and closed before any damage is
    // done to them.
    fx::TableWriter writer(dat, spec);
    for (std::int64_t i = 1; i <= 5; ++i) writer.AppendRecord({i, fx::BlobValue(std::string(500, 'a'))});
    writer.Finish();
  }
  if (c.damage) c.damage(dat, dir / "t.blb");
  Locale locale;
  TableDocument document(locale);
  // Every case must still load: the result of Load stays empty even for damaged files.
  ASSERT_FALSE(document.Load(dat.string(), LoadOptions{}).has_value());
  const std::vector<std::string> warnings = document.LoadWarnings();
  if (*c.warning == '\0') {
    // The streamed front() runs only when the check fails, that is, only when the list is not
    // empty.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    return;
  }
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  EXPECT_TRUE(warnings[0].ends_with(".")) << warnings[0];
}

// Shrinks the file by the given number of bytes; that number must not exceed the file's size,
// since the subtraction is unsigned.
void CutBy(const fs::path& file, std::uintmax_t bytes) { fs::resize_file(file, fs::file_size(file) - bytes); }

INSTANTIATE_TEST_SUITE_P(
    Tables, LoadWarnings,
    ::testing::Values(
        DamageCase{"SoundTable", nullptr, ""},
        DamageCase{"CutInsideTheLastRecord", [](const fs::path& dat, const fs::path&) { CutBy(dat, 3); },
                   "t.dat ends inside its last record; the missing bytes read as empty."},
        DamageCase{"CutAtARecordBoundary",
                   [](const fs::path& dat, const fs::path&) {
                     // A first load of the intact table gives its record size, so exactly two
                     // whole records are cut and 3 of the 5 remain.
                     Locale locale;
                     TableDocument probe(locale);
                     ASSERT_FALSE(probe.Load(dat.string(), LoadOptions{}).has_value());
                     CutBy(dat, 2u * probe.Reader()->GetHeader().recordSize);
                   },
                   "t.dat ends inside its record area: 2 of the 5 records its header counts are missing."},
        DamageCase{"BlobFileMissing", [](const fs::path&, const fs::path& blb) { fs::remove(blb); }, "the blob file "},
        // The last blob's head stays, most of its blocks go.
        DamageCase{"BlobFileCut", [](const fs::path&, const fs::path& blb) { CutBy(blb, 680); }, "BLOB value(s) of "}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessaly
