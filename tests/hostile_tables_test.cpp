// Corrupt and hostile tables: every case either loads with a defined result or fails with
// a file error that names the file and the problem. Nothing may crash, hang or allocate
// without bound.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "reader/reader_errors.h"
#include "reader/record_window.h"
#include "reader/stream.h"
#include "reader/table_reader.h"

// Largest single allocation made through operator new while a test watches, so a test can
// show that a hostile length in a file does not become a huge allocation.
namespace {
// gWatchAllocations switches recording on in the replacement operator new; gLargestAllocation
// keeps the largest size seen while watching. Both use relaxed ordering.
std::atomic<bool> gWatchAllocations{false};
std::atomic<std::size_t> gLargestAllocation{0};
}  // namespace

// GCC pairs the inlined malloc and free of these two replacements with new-expressions
// elsewhere and warns; they are a matching pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // The compare-exchange loop raises the maximum atomically. On failure compare_exchange_weak
  // reloads `seen`, so the loop ends once size <= seen or the store succeeds.
  if (gWatchAllocations.load(std::memory_order_relaxed)) {
    std::size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  // A size of 0 is turned into 1 so malloc gives a unique non-null pointer; a failed malloc throws
  // bad_alloc, as operator new must.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc, so both the plain and the sized delete free it; the size argument is
// ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tessaly {
namespace {

// ---------------------------------------------------------------------------------------
// Building tables byte by byte

void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  // The string grows with zero bytes when needed, then the value is written low byte first. For
  // example, value 0x1234 with width 2 at 0 gives bytes 0x34, 0x12.
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The defaults (type 6, data size 4) are the same as the Integer fields used below. The offset is
// the position of the field's null flag in the record, with its value right after it; byte 0 of a
// record is its state byte.
struct RawField {
  std::string name;
  std::uint8_t type = 6;
  std::uint16_t dataSize = 4;
  std::uint16_t offset = 1;
  std::uint8_t compression = 0;
};

// A 512-byte header and 768-byte definitions (version code 6 and above).
std::string CurrentTable(const std::vector<RawField>& fields, std::uint16_t recordSize, std::int32_t blobBlockSize = 64,
                         std::uint16_t fieldCount = 0xFFFF) {
  // Byte 8 holds the version code, 45 the record size, 47 the field count and 51 the blob block
  // size, all little-endian.
  std::string bytes(512, '\0');
  bytes[8] = 6;
  PutLe(bytes, 41, 1, 4);
  PutLe(bytes, 45, recordSize, 2);
  // 0xFFFF means "use fields.size()"; any other value writes a count that can differ from the
  // definitions appended.
  PutLe(bytes, 47, fieldCount == 0xFFFF ? fields.size() : fieldCount, 2);
  PutLe(bytes, 51, static_cast<std::uint32_t>(blobBlockSize), 4);
  for (const RawField& f : fields) {
    // Each 768-byte definition holds the name length at 2, the name from 3, the type at 164, the
    // data size at 169, the offset at 172 and the compression at 479; a name longer than 255 bytes
    // would wrap its length byte.
    std::string def(768, '\0');
    def[2] = static_cast<char>(f.name.size());
    def.replace(3, f.name.size(), f.name);
    def[164] = static_cast<char>(f.type);
    PutLe(def, 169, f.dataSize, 2);
    PutLe(def, 172, f.offset, 2);
    def[479] = static_cast<char>(f.compression);
    bytes += def;
  }
  return bytes;
}

// A 127-byte header of the old generation; definitions are appended by the caller.
std::string OldHeader(std::uint8_t version, std::uint16_t recordSize, std::uint16_t fieldCount) {
  // The old header has the version code at 8, the record size at 21 and the field count at 23.
  std::string bytes(127, '\0');
  bytes[8] = static_cast<char>(version);
  PutLe(bytes, 13, 2, 4);
  PutLe(bytes, 21, recordSize, 2);
  PutLe(bytes, 23, fieldCount, 2);
  return bytes;
}

// An old definition: 265 bytes for codes 0 to 2, 768 for 3 to 5.
std::string OldDefinition(std::uint8_t version, std::uint8_t type, std::uint8_t size, std::uint16_t offset) {
  // The name is always the single letter "F". The type is at 84, a one-byte size at 86, and the
  // offset at 88 or 90 depending on the version.
  std::string def(version <= 2 ? 265 : 768, '\0');
  def[2] = 1;
  def[3] = 'F';
  def[84] = static_cast<char>(type);
  def[86] = static_cast<char>(size);
  PutLe(def, version <= 2 ? 88 : 90, offset, 2);
  return def;
}

// One record of the blob table below: both null flags set, `reference` in the field.
std::string BlobRecord(std::int32_t reference, int field) {
  // A record is 19 bytes: the state byte, then one 9-byte slot per field (a flag byte and 8 value
  // bytes). The flag of `field` is at 1 + 9 * field, and its 4-byte reference follows it.
  std::string record(19, '\0');
  record[1 + 9 * field] = 1;
  PutLe(record, 2 + 9 * static_cast<std::size_t>(field), static_cast<std::uint32_t>(reference), 4);
  return record;
}

// A table with a plain memo "Memo" (field 0) and a compressed one "Packed" (field 1).
std::string BlobTable(std::int32_t reference, int field, std::int32_t blockSize = 64) {
  // Both memos have type 3 and 8 bytes; the offsets 1 and 10 match BlobRecord's slots, and only
  // "Packed" has a nonzero compression (6).
  return CurrentTable({{"Memo", 3, 8, 1, 0}, {"Packed", 3, 8, 10, 6}}, 19, blockSize) + BlobRecord(reference, field);
}

// `next` is the next block's number (0 ends the chain), `count` is the data bytes used in this
// block, and `total` is the blob's length, which ChainOf sets only in the first block.
struct Block {
  std::int32_t next = 0;
  std::uint16_t count = 0;
  std::int32_t total = 0;
  std::string data;
};

// A blob file: the 512-byte header, then blocks of `blockSize` bytes numbered from 1.
std::string BlobFile(const std::vector<Block>& blocks, std::size_t blockSize = 64) {
  // Each block has an 18-byte head: next at 4, count at 8, total at 14. Data starts at 18, so a
  // 64-byte block holds 46 data bytes, and longer data is cut to that.
  std::string bytes(512, '\0');
  for (const Block& b : blocks) {
    std::string block(blockSize, '\0');
    PutLe(block, 4, static_cast<std::uint32_t>(b.next), 4);
    PutLe(block, 8, b.count, 2);
    PutLe(block, 14, static_cast<std::uint32_t>(b.total), 4);
    block.replace(18, std::min(b.data.size(), blockSize - 18), b.data.substr(0, blockSize - 18));
    bytes += block;
  }
  return bytes;
}

// The blocks of one chain holding `data`, 46 bytes a block (block size 64), numbered from
// `first`.
std::vector<Block> ChainOf(const std::string& data, std::int32_t first = 1) {
  std::vector<Block> blocks;
  // The loop runs at least once, so empty data still gives one block with count and total 0. For
  // example, 100 bytes give blocks of 46, 46 and 8 with next 2, 3, 0 and total 100 in the first.
  for (std::size_t at = 0; at < data.size() || blocks.empty(); at += 46) {
    const std::string piece = data.substr(at, 46);
    const bool last = at + 46 >= data.size();
    blocks.push_back({last ? 0 : first + static_cast<std::int32_t>(blocks.size()) + 1,
                      static_cast<std::uint16_t>(piece.size()),
                      blocks.empty() ? static_cast<std::int32_t>(data.size()) : 0, piece});
  }
  return blocks;
}

std::string Letters(char first, std::size_t n) {
  std::string s;
  // Cycles through 26 letters from `first`; for example, Letters('a', 28) is the alphabet followed
  // by "ab".
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
  return s;
}

std::string Deflated(const std::string& text) {
  // compressBound gives a buffer large enough for any input; after compress2 at level 6, `size`
  // holds the real length. The return code is not checked.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uLong>(text.size()), 6);
  out.resize(size);
  return out;
}

// ---------------------------------------------------------------------------------------
// Loading

struct Outcome {
  std::optional<std::string> error;  // message of the TableFileError, when one was raised
  std::int32_t rows = 0;
  std::optional<Cell> firstCell;   // column `column` of row 0
  std::optional<Cell> secondCell;  // column `column` + 1 of row 0
};

// Every row state is loaded, and "hostile.dat" names the table in messages. A TableFileError is
// turned into outcome.error, and the rows and cells are read afterwards from whatever the page
// holds; other exceptions leave this function and fail the test.
Outcome Load(const std::string& dat, const std::optional<std::string>& blb, std::int32_t column = 0) {
  TableReader reader;
  RecordWindow page;
  reader.loadRowStates = RowStates::All();
  reader.fileName = "hostile.dat";
  if (blb) reader.SetBlobStream(std::make_unique<MemoryStream>(*blb, "hostile.blb"));
  Outcome outcome;
  MemoryStream stream(dat, "hostile.dat");
  try {
    page.Load(reader, stream);
  } catch (const TableFileError& e) {
    outcome.error = e.what();
  }
  outcome.rows = page.rows.Count();
  outcome.firstCell = page.rows.GetCell(column, 0);
  outcome.secondCell = page.rows.GetCell(column + 1, 0);
  return outcome;
}

// ---------------------------------------------------------------------------------------
// Data files that cannot be read as tables

struct BrokenTableCase {
  const char* label;
  std::string dat;
  std::vector<std::string> messageParts;  // besides the file name
};
// gtest prints the label instead of the raw bytes when naming a failing case.
void PrintTo(const BrokenTableCase& c, std::ostream* os) { *os << c.label; }

std::vector<BrokenTableCase> BrokenTables() {
  // tooManyFields has no definitions at all; its count at byte 47 is patched to 1026, so the error
  // about the limit of 1025 must come before any definitions are read.
  const std::string oneField = CurrentTable({{"A", 6, 4, 1}}, 5);
  std::string tooManyFields = CurrentTable({}, 5);
  PutLe(tooManyFields, 47, 1026, 2);
  return {
      {"EmptyFile", "", {"too short", "table header"}},
      {"ShorterThanNineBytes", std::string("\0\0\0\0\0\0\0\0", 8), {"too short", "table header"}},
      {"ShorterThanCurrentHeader", oneField.substr(0, 300), {"too short", "table header"}},
      {"ShorterThanOldHeader", OldHeader(3, 5, 1).substr(0, 100), {"too short", "table header"}},
      {"ShorterThanCurrentDefinitions", oneField.substr(0, 512 + 700), {"too short", "field definitions"}},
      {"ShorterThanOldShortDefinitions",
       OldHeader(2, 5, 2) + OldDefinition(2, 6, 4, 1),
       {"too short", "field definitions"}},
      {"ShorterThanOldLongDefinitions",
       OldHeader(4, 5, 1) + OldDefinition(4, 6, 4, 1).substr(0, 300),
       {"too short", "field definitions"}},
      {"MoreThan1025Fields", tooManyFields, {"1026 fields", "1025"}},
      {"RecordSizeZero", CurrentTable({{"A", 6, 4, 1}}, 0), {"record size of 0"}},
      {"OldRecordSizeZero", OldHeader(5, 0, 0), {"record size of 0"}},
      {"RecordSizeAbove32768", CurrentTable({{"A", 6, 4, 1}}, 40000), {"record size of 40000", "32768"}},
      {"FieldBeyondRecordBuffer", CurrentTable({{"Far", 6, 100, 32700}}, 100), {"\"Far\"", "outside the record"}},
      {"FieldWithHugeDataSize", CurrentTable({{"Wide", 1, 65535, 1}}, 10), {"\"Wide\"", "outside the record"}},
      {"OldFieldBeyondRecordBuffer", OldHeader(2, 10, 1) + OldDefinition(2, 1, 255, 32600), {"outside the record"}},
  };
}

class BrokenTable : public ::testing::TestWithParam<BrokenTableCase> {};

// Each case must raise a TableFileError whose message names hostile.dat and contains every listed
// part, and it must leave the page with no rows.
TEST_P(BrokenTable, FailsWithAFileErrorNamingTheFileAndTheProblem) {
  const BrokenTableCase& c = GetParam();
  const Outcome outcome = Load(c.dat, std::nullopt);
  ASSERT_TRUE(outcome.error.has_value()) << "the table loaded";
  EXPECT_NE(outcome.error->find("hostile.dat"), std::string::npos) << *outcome.error;
  for (const std::string& part : c.messageParts)
    EXPECT_NE(outcome.error->find(part), std::string::npos) << *outcome.error;
  EXPECT_EQ(outcome.rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenTable, ::testing::ValuesIn(BrokenTables()),
                         [](const auto& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------------------------------
// Blob chains

struct BlobCase {
  const char* label;
  std::string dat;
  std::string blb;
  std::optional<std::string> memo;  // the exact value expected (none: Null), or
  std::size_t atMost = 0;           // only a bound on its length (looping chains)
  int field = 0;                    // 1: the compressed field
};
void PrintTo(const BlobCase& c, std::ostream* os) { *os << c.label; }

// A single allocation this large can only come from a length taken from the file.
constexpr std::size_t kHugeAllocation = std::size_t{64} << 20;

std::vector<BlobCase> BlobCases() {
  // Each 46-letter string exactly fills the data bytes of one 64-byte block; oneBlock is a single
  // block with next 0 and both count and total 46.
  const std::string a = Letters('a', 46);
  const std::string b = Letters('A', 46);
  const std::string oneBlock = BlobFile({{0, 46, 46, a}});
  // Block 1 is the only block here, so references 1000 and 5 lie past it and read as empty, while
  // -1 reads block 1. A total of 0 or below gives an empty value even when the blocks hold data. A
  // total of 50 takes 46 + 4 bytes. A count of 60000 is capped at the 46 data bytes. A chain that
  // ends, points outside the file or goes negative keeps what was read. With block size 18 no data
  // bytes remain, so the read ends empty.
  std::vector<BlobCase> cases = {
      {"ReferencePastTheEndOfTheFile", BlobTable(1000, 0), oneBlock, "", 0},
      {"BlockNumberBeyondTheLastBlock", BlobTable(5, 0), oneBlock, "", 0},
      {"NegativeReferenceReadsItsAbsoluteValue", BlobTable(-1, 0), oneBlock, a, 0},
      // -2147483648 has no positive counterpart in 32 bits: no blob, as for reference 0.
      {"SmallestNegativeReferenceIsNull", BlobTable(std::numeric_limits<std::int32_t>::min(), 0), oneBlock,
       std::nullopt, 0},
      {"TotalZeroIsEmpty", BlobTable(1, 0), BlobFile({{2, 46, 0, a}, {0, 46, 0, b}}), "", 0},
      {"TotalNegativeIsEmpty", BlobTable(1, 0), BlobFile({{2, 46, -5, a}, {0, 46, 0, b}}), "", 0},
      {"CountsBeyondTheTotalGiveExactlyTheTotal", BlobTable(1, 0), BlobFile({{2, 46, 50, a}, {0, 46, 0, b}}),
       a + b.substr(0, 4), 0},
      {"CountBeyondTheBlockIsCappedAtItsDataBytes", BlobTable(1, 0), BlobFile({{0, 60000, 46, a}}), a, 0},
      {"ChainEndingEarlyGivesTheBytesRead", BlobTable(1, 0), BlobFile({{0, 46, 500, a}}), a, 0},
      {"ChainPointingOutsideTheFileGivesTheBytesRead", BlobTable(1, 0), BlobFile({{50, 46, 200, a}}), a, 0},
      {"ChainWithNegativeNextEnds", BlobTable(1, 0), BlobFile({{-2, 46, 200, a}, {0, 46, 0, b}}), a, 0},
      {"HugeTotalWithATinyFileIsBounded", BlobTable(1, 0), BlobFile({{0, 46, 0x7FFFFFFF, a}}), a, 0},
      {"BlockWithoutDataBytesTerminates", BlobTable(1, 0, 18), std::string(512, '\0') + std::string(18, '\0'), "", 0},
  };
  // Chains that loop: they must end, with no more bytes than the file holds.
  cases.push_back({"ChainLoopingOnItself", BlobTable(1, 0), BlobFile({{1, 46, 1000000, a}}), std::nullopt, 1024});
  // A looping chain only has to end: the value may be at most 1024 bytes and must start with block
  // 1's letters.
  cases.push_back({"ChainLoopingBetweenTwoBlocks", BlobTable(1, 0), BlobFile({{2, 46, 1000000, a}, {1, 46, 0, b}}),
                   std::nullopt, 1024});
  // With block size 18 a block is only its head. Next = 1 points back to the block itself and the
  // total is the largest int32, yet the value must come out empty.
  std::string zeroDataLoop = std::string(512, '\0');
  std::string block(18, '\0');
  PutLe(block, 4, 1, 4);
  PutLe(block, 14, 0x7FFFFFFF, 4);
  cases.push_back({"LoopOfBlocksWithoutDataBytes", BlobTable(1, 0, 18), zeroDataLoop + block, "", 0});
  // field = 1 selects the compressed "Packed" memo; a zero-length stream stays an empty string.
  cases.push_back({"EmptyCompressedBlobStaysEmpty", BlobTable(1, 1), BlobFile({{0, 0, 0, ""}}), "", 0, 1});
  const std::string text = Letters('a', 3000);
  cases.push_back(
      {"CompressedBlobOverSeveralBlocksInflates", BlobTable(1, 1), BlobFile(ChainOf(Deflated(text))), text, 0, 1});
  return cases;
}

class BlobChain : public ::testing::TestWithParam<BlobCase> {};

TEST_P(BlobChain, EndsWithADefinedValue) {
  const BlobCase& c = GetParam();
  // Only allocations made during this one load are watched; the maximum is reset before it.
  gLargestAllocation = 0;
  gWatchAllocations = true;
  const Outcome outcome = Load(c.dat, c.blb, c.field);
  gWatchAllocations = false;
  ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
  ASSERT_EQ(outcome.rows, 1);
  // A load always allocates something, so a maximum of 0 would mean the replacement operator new
  // is not in use.
  ASSERT_GT(gLargestAllocation.load(), 0u) << "allocations are not being watched";
  EXPECT_LT(gLargestAllocation.load(), kHugeAllocation) << "a hostile length became a huge allocation";
  // For looping chains only the length bound and the first block's letters are checked.
  if (c.atMost > 0) {
    ASSERT_TRUE(outcome.firstCell.has_value());
    EXPECT_LE(outcome.firstCell->value.AsString().size(), c.atMost);
    EXPECT_EQ(outcome.firstCell->value.AsString().substr(0, 46), Letters('a', 46));
    return;
  }
  // No expected value means Null, that is, no cell at all in row 0.
  if (!c.memo) {
    EXPECT_FALSE(outcome.firstCell.has_value()) << "expected Null";
    return;
  }
  ASSERT_TRUE(outcome.firstCell.has_value()) << "the blob was read as Null";
  EXPECT_EQ(outcome.firstCell->kind, CellKind::Memo);
  EXPECT_EQ(outcome.firstCell->value, Variant::String(*c.memo));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlobChain, ::testing::ValuesIn(BlobCases()),
                         [](const auto& p) { return std::string(p.param.label); });

struct BlobErrorCase {
  const char* label;
  std::string dat;
  std::string blb;
  std::vector<std::string> messageParts;
};
void PrintTo(const BlobErrorCase& c, std::ostream* os) { *os << c.label; }

std::vector<BlobErrorCase> BlobErrors() {
  // Text that does not compress well, so its stream spans several blocks.
  std::string text;
  // The top byte of each step of a linear congruential sequence looks random, so the compressed
  // stream stays long.
  for (std::uint32_t x = 1; text.size() < 2000; x = x * 1103515245u + 12345u) text += static_cast<char>(x >> 24);
  const std::string packed = Deflated(text);
  // `cut` keeps half of the stream. `badChecksum` flips the lowest bit of the last byte, which is
  // part of zlib's Adler-32 trailer.
  const std::string cut = packed.substr(0, packed.size() / 2);
  const std::string badChecksum = packed.substr(0, packed.size() - 1) + static_cast<char>(packed.back() ^ 1);
  // Block sizes 0, 17 (below the 18-byte head), 40000 and -64 are errors that name the blob file
  // and the size; bad compressed streams name the data file, the field and the record.
  return {
      {"BlockSizeZero", BlobTable(1, 0, 0), BlobFile({}), {"hostile.blb", "BLOB block size 0"}},
      {"BlockSizeBelowItsHead", BlobTable(1, 0, 17), BlobFile({}), {"hostile.blb", "BLOB block size 17"}},
      {"BlockSizeAbove32768", BlobTable(1, 0, 40000), BlobFile({}), {"hostile.blb", "BLOB block size 40000"}},
      {"BlockSizeNegative", BlobTable(1, 0, -64), BlobFile({}), {"hostile.blb", "BLOB block size -64"}},
      {"CorruptCompressedBlob",
       BlobTable(1, 1),
       BlobFile(ChainOf("this is not a zlib stream at all")),
       {"hostile.dat", "\"Packed\"", "record 1"}},
      {"TruncatedCompressedBlob", BlobTable(1, 1), BlobFile(ChainOf(cut)), {"hostile.dat", "\"Packed\"", "truncated"}},
      {"CompressedBlobWithBadChecksum", BlobTable(1, 1), BlobFile(ChainOf(badChecksum)), {"hostile.dat", "\"Packed\""}},
  };
}

class BlobError : public ::testing::TestWithParam<BlobErrorCase> {};

// Only the message parts are checked here; the row count is not.
TEST_P(BlobError, FailsWithAFileErrorNamingTheFile) {
  const BlobErrorCase& c = GetParam();
  const Outcome outcome = Load(c.dat, c.blb);
  ASSERT_TRUE(outcome.error.has_value()) << "the table loaded";
  for (const std::string& part : c.messageParts)
    EXPECT_NE(outcome.error->find(part), std::string::npos) << *outcome.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlobError, ::testing::ValuesIn(BlobErrors()),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(BlobFile, MissingBlobFileReadsEveryBlobAsEmpty) {
  // No blob stream and a file name without a blob file beside it.
  const Outcome outcome = Load(BlobTable(1, 0), std::nullopt);
  ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
  ASSERT_TRUE(outcome.firstCell.has_value());
  EXPECT_EQ(outcome.firstCell->value, Variant::String(""));
}

// ---------------------------------------------------------------------------------------
// Truncated records

// Two Integer fields, records of 11 bytes: state, flag, 4 bytes, flag, 4 bytes.
std::string IntegerRecord(std::uint32_t first, std::uint32_t second) {
  // Record layout: state at 0, first flag at 1 with its value at 2-5, second flag at 6 with its
  // value at 7-10.
  std::string record(11, '\0');
  record[1] = 1;
  PutLe(record, 2, first, 4);
  record[6] = 1;
  PutLe(record, 7, second, 4);
  return record;
}

struct TruncationCase {
  const char* label;
  std::size_t lastRecordBytes;  // of the second record's 11
  std::int32_t rows;
  std::optional<std::int64_t> first;  // of the last row
  std::optional<std::int64_t> second;
};
void PrintTo(const TruncationCase& c, std::ostream* os) { *os << c.label; }

class TruncatedRecord : public ::testing::TestWithParam<TruncationCase> {};

// A cut record keeps its bytes and reads the missing ones as zero. For example, 9 bytes keep bytes
// 7-8 of the second value, 0x88 and 0x77, which read as 0x7788. Without byte 6 the second field's
// flag is missing and the field is Null.
TEST_P(TruncatedRecord, MissingBytesReadAsZeros) {
  const TruncationCase& c = GetParam();
  const std::string dat = CurrentTable({{"First", 6, 4, 1}, {"Second", 6, 4, 6}}, 11) + IntegerRecord(1, 2) +
                          IntegerRecord(0x11223344, 0x55667788).substr(0, c.lastRecordBytes);
  TableReader reader;
  RecordWindow page;
  MemoryStream stream(dat, "hostile.dat");
  ASSERT_NO_THROW(page.Load(reader, stream));
  ASSERT_EQ(page.rows.Count(), c.rows);
  // The last row is the cut record, unless it was too short to count as a record.
  const std::int32_t last = c.rows - 1;
  EXPECT_EQ(page.rows.HasCell(0, last), c.first.has_value());
  if (c.first) {
    EXPECT_EQ(page.GetValue(0, last).AsInteger(), *c.first);
  }
  EXPECT_EQ(page.rows.HasCell(1, last), c.second.has_value());
  if (c.second) {
    EXPECT_EQ(page.GetValue(1, last).AsInteger(), *c.second);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TruncatedRecord,
                         ::testing::Values(TruncationCase{"Complete", 11, 2, 0x11223344, 0x55667788},
                                           TruncationCase{"CutInsideTheLastValue", 9, 2, 0x11223344, 0x7788},
                                           TruncationCase{"CutBeforeTheSecondNullFlag", 6, 2, 0x11223344, std::nullopt},
                                           TruncationCase{"CutInsideTheFirstValue", 4, 2, 0x3344, std::nullopt},
                                           TruncationCase{"OnlyTheStateAndOneFlag", 2, 2, 0, std::nullopt},
                                           // A single byte after the last whole record is not a record.
                                           TruncationCase{"OnlyTheStateByte", 1, 1, 1, 2}),
                         [](const auto& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------------------------------
// Damage anywhere

// A small table with a plain and a compressed memo and two records.
std::string SoundTable() {
  // Record 1 refers to blob block 1 through the plain memo, record 2 refers to block 2 through the
  // compressed one.
  return CurrentTable({{"Memo", 3, 8, 1, 0}, {"Packed", 3, 8, 10, 6}}, 19) + BlobRecord(1, 0) + BlobRecord(2, 1);
}
std::string SoundBlobs() {
  // Each blob is a single block with next 0; BlobFile cuts any data beyond 46 bytes.
  const std::string packed = Deflated("compressed text");
  return BlobFile({{0, 5, 5, "plain"},
                   {0, static_cast<std::uint16_t>(packed.size()), static_cast<std::int32_t>(packed.size()), packed}});
}

// Loads and accepts any of the reader's own errors; anything else fails the test.
void LoadExpectingNoCrash(const std::string& dat, const std::string& blb, const std::string& what) {
  // The reader's own three error types are accepted. Any other std::exception fails the test with
  // its type and text.
  TableReader reader;
  RecordWindow page;
  reader.loadRowStates = RowStates::All();
  reader.SetBlobStream(std::make_unique<MemoryStream>(blb, "hostile.blb"));
  MemoryStream stream(dat, "hostile.dat");
  try {
    page.Load(reader, stream);
  } catch (const TableFileError&) {
  } catch (const PasswordError&) {
  } catch (const SignatureError&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": unexpected " << typeid(e).name() << ": " << e.what();
  }
  // Every record is a row, so a damaged record size may make many small records, but never
  // more than the bytes after the definitions can hold.
  const std::int64_t recordSize = std::max<std::int64_t>(reader.GetHeader().recordSize, 1);
  EXPECT_LE(page.rows.Count(), static_cast<std::int64_t>(dat.size()) / recordSize + 1) << what;
}

TEST(DamagedTable, SoundTableLoads) {
  // The lambda runs at once. firstCell is column 0 of row 0, and secondCell is column 1 of row 1,
  // which is the compressed memo of the second record.
  const Outcome outcome = [] {
    TableReader reader;
    RecordWindow page;
    reader.SetBlobStream(std::make_unique<MemoryStream>(SoundBlobs(), "hostile.blb"));
    MemoryStream stream(SoundTable(), "hostile.dat");
    page.Load(reader, stream);
    return Outcome{std::nullopt, page.rows.Count(), page.rows.GetCell(0, 0), page.rows.GetCell(1, 1)};
  }();
  EXPECT_EQ(outcome.rows, 2);
  EXPECT_EQ(outcome.firstCell->value, Variant::String("plain"));
  EXPECT_EQ(outcome.secondCell->value, Variant::String("compressed text"));
}

TEST(DamagedTable, EveryTruncationLoadsOrFailsCleanly) {
  const std::string dat = SoundTable();
  const std::string blb = SoundBlobs();
  // Every shorter prefix of each file is tried, from empty up to one byte short, with the other
  // file whole.
  for (std::size_t n = 0; n < dat.size(); ++n)
    LoadExpectingNoCrash(dat.substr(0, n), blb, "data cut at " + std::to_string(n));
  for (std::size_t n = 0; n < blb.size(); ++n)
    LoadExpectingNoCrash(dat, blb.substr(0, n), "blobs cut at " + std::to_string(n));
}

TEST(DamagedTable, EveryByteSetToExtremesLoadsOrFailsCleanly) {
  const std::string dat = SoundTable();
  const std::string blb = SoundBlobs();
  gLargestAllocation = 0;
  gWatchAllocations = true;
  // Each of five byte values is written at each position in turn. Data bytes 200-511 and the blob
  // file's 512-byte header are left alone, and one maximum is kept over every load.
  for (const char value : {'\xFF', '\x80', '\x7F', '\x01', '\0'}) {
    // Header bytes that carry numbers, every definition byte the reader uses, the records.
    for (std::size_t at = 0; at < dat.size(); ++at) {
      if (at >= 200 && at < 512) continue;  // header bytes nobody reads
      std::string damaged = dat;
      damaged[at] = value;
      LoadExpectingNoCrash(damaged, blb, "data byte " + std::to_string(at));
    }
    for (std::size_t at = 512; at < blb.size(); ++at) {
      std::string damaged = blb;
      damaged[at] = value;
      LoadExpectingNoCrash(dat, damaged, "blob byte " + std::to_string(at));
    }
  }
  gWatchAllocations = false;
  // The largest single allocation over all the damaged loads must stay below 64 MiB.
  EXPECT_LT(gLargestAllocation.load(), kHugeAllocation) << "a damaged length became a huge allocation";
}

}  // namespace
}  // namespace tessaly
