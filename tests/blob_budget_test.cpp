// A load hands out only so many blob bytes: records that all point at one huge, or hugely
// compressed, blob end in a clear error instead of exhausting memory.
#include <gtest/gtest.h>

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

std::int32_t LoadRows(const std::filesystem::path& path, std::uint64_t budgetBase) {
  TableReader reader;
  RecordWindow page;
  reader.blobBudgetBase = budgetBase;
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

}  // namespace
}  // namespace tessaly
