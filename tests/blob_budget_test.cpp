// A load hands out only so many blob bytes: records that all point at one huge, or hugely
// compressed, blob end in a clear error instead of exhausting memory.
#include <gtest/gtest.h>

#include "reader/inflate.h"
#include "reader/reader_errors.h"
#include "reader/record_window.h"
#include "reader/table_reader.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

using namespace tessaly::fixture;

// A table of `records` records whose memo field (compression `level`) all reference the
// same blob of `blobBytes` zero bytes.
std::filesystem::path TableSharingOneBlob(const std::filesystem::path& dir, int level, std::size_t blobBytes,
                                          int records) {
  TableSpec spec;
  FieldSpec memo = MakeField("Memo", type::kBlob, subtype::kMemo);
  memo.compression = level;
  spec.fields = {memo};
  const auto path = dir / "shared.dat";
  TableWriter writer(path, spec);
  const std::int32_t reference = writer.Blobs().WriteBlob(std::string(blobBytes, '\0'), level);
  for (int i = 0; i < records; ++i) writer.AppendRecord({BlobRefValue(reference)});
  writer.Finish();
  return path;
}

std::int32_t LoadRows(const std::filesystem::path& path, std::uint64_t budgetBase,
                      std::uint64_t maxBlobSize = kDefaultMaxBlobSize) {
  TableReader reader;
  RecordWindow page;
  reader.blobBudgetBase = budgetBase;
  reader.maxBlobSize = maxBlobSize;
  page.Load(reader, path.string());
  return page.rows.Count();
}

TEST(BlobBudget, RealTablesStayWellInside) {
  testing::ScratchDir dir;
  const auto path = TableSharingOneBlob(dir.Path(), 6, 10000, 20);
  EXPECT_EQ(LoadRows(path, std::uint64_t{1} << 30), 20);
}

TEST(BlobBudget, RecordsSharingACompressedBlobEndInAnError) {
  testing::ScratchDir dir;
  // 20 records x 1 MB inflated from a few kilobytes on disk, against a 4 MB budget.
  const auto path = TableSharingOneBlob(dir.Path(), 9, 1 << 20, 20);
  try {
    LoadRows(path, 4 << 20);
    FAIL() << "expected TableFileError";
  } catch (const TableFileError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_TRUE(message.find("BLOB") != std::string::npos) << message;
  }
}

TEST(BlobBudget, RecordsSharingAPlainBlobEndInAnError) {
  testing::ScratchDir dir;
  const auto path = TableSharingOneBlob(dir.Path(), 0, 200000, 100);
  EXPECT_THROW(LoadRows(path, 1 << 20), TableFileError);
}

// One blob that inflates beyond the limit (a zlib bomb: 3 MB of zeros from a few kilobytes)
// is refused with its record and field, before more than the limit is allocated; a raised
// limit lets it through.
TEST(BlobBudget, OneBlobBeyondTheLimitNamesItsRecordAndField) {
  testing::ScratchDir dir;
  const auto path = TableSharingOneBlob(dir.Path(), 9, 3 << 20, 1);
  for (const auto& [limit, loads] : {std::pair{std::uint64_t{2} << 20, false}, std::pair{std::uint64_t{3} << 20, true},
                                     std::pair{kDefaultMaxBlobSize, true}}) {
    if (loads) {
      EXPECT_EQ(LoadRows(path, std::uint64_t{1} << 30, limit), 1) << limit;
      continue;
    }
    try {
      LoadRows(path, std::uint64_t{1} << 30, limit);
      ADD_FAILURE() << "the blob was inflated beyond " << limit;
    } catch (const TableFileError& e) {
      EXPECT_EQ(std::string(e.what()), "The compressed BLOB of field \"Memo\" in record 1 of " + path.string() +
                                           " inflates to more than 2 MB, the limit for one BLOB (\"MaxBlobSize\" in "
                                           "the settings file raises it).");
    }
  }
}

}  // namespace
}  // namespace tessaly
