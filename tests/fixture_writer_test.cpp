// The fixture writer: bytes at their offsets for each header generation, record layout,
// packed decimals, blob chains, enciphering, the JSON descriptions, and tables written
// to mirror the shared fixtures byte for byte where those bytes carry meaning.
#include "tests/support/fixture_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "reader/cipher/table_cipher.h"
#include "tests/support/fixture_json.h"
#include "tests/support/fixture_json_text.h"
#include "tests/support/fixture_paths.h"

namespace fx = tessaly::fixture;
namespace cipher = tessaly::cipher;
using nlohmann::json;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  // Builds the folder name from the test name, the process id and a counter. Parallel test
  // processes and several TempDirs in one test therefore never share a folder.
  TempDir() {
    // The counter is shared by every TempDir in the process and is atomic, so concurrent
    // constructions still get distinct numbers.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() / ("tessaly-fixture-" + std::string(info->name()) + "-" +
                                                      std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  // Removal uses the error_code overload, so a folder that cannot be deleted does not throw from
  // the destructor.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Returns a path inside the folder and creates nothing.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Reads in binary mode so no bytes are translated. A file that does not exist yields an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Reads `width` bytes at `at` as a little-endian unsigned number. Going through at() makes a read
// past the end throw std::out_of_range, which gtest reports as a failure rather than reading stray
// memory.
std::uint64_t Le(const std::string& b, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) {
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b.at(at + i))) << (8 * i);
  }
  return v;
}
unsigned U8(const std::string& b, std::size_t at) { return static_cast<unsigned>(Le(b, at, 1)); }
unsigned U16(const std::string& b, std::size_t at) { return static_cast<unsigned>(Le(b, at, 2)); }
// Converts through uint32 so that the top bit becomes the sign: the bytes FF FF FF FF give -1.
std::int32_t I32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Le(b, at, 4)));
}
// Reinterprets the eight bytes as an IEEE double without numeric conversion.
double F64(const std::string& b, std::size_t at) { return std::bit_cast<double>(Le(b, at, 8)); }
// Reads a length-prefixed string: the byte at `at` holds the length, and the text follows it.
std::string ShortString(const std::string& b, std::size_t at) { return b.substr(at + 1, U8(b, at)); }
// Lower-case, two digits per byte, so byte comparisons print readably when they fail.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
std::string Bytes(std::span<const std::uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// ID (AutoInc), Name String[12], Notes memo, Price Float.
fx::TableSpec SmallSpec(int versionCode) {
  // In the current layout the record size is 38, as traced in HeaderValuesAtTheirOffsets. The old
  // layouts drop the AutoInc null flag and give 37.
  fx::TableSpec spec;
  spec.versionCode = versionCode;
  spec.fields = {fx::MakeField("ID", fx::type::kInteger, fx::subtype::kAutoInc),
                 fx::MakeField("Name", fx::type::kString, 0, 12),
                 fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo), fx::MakeField("Price", fx::type::kFloat)};
  return spec;
}

// Writes three records. The second is deleted and has Null name and memo. The third carries a
// 700-byte memo, longer than one default 512-byte blob block can hold, so its blob needs a chain.
void WriteSmallTable(const std::filesystem::path& dat, fx::TableSpec spec) {
  fx::TableWriter writer(dat, std::move(spec));
  writer.AppendRecord({std::int64_t{7}, fx::TextValue("Anna"), fx::BlobValue("first memo"), 1.5});
  writer.AppendRecord({std::int64_t{9}, fx::NullValue(), fx::NullValue(), 2.25}, fx::state::kDeleted);
  writer.AppendRecord({std::int64_t{12}, fx::TextValue("Bert"), fx::BlobValue(std::string(700, 'x')), -3.0});
  // Finish writes the counts that depend on the appended records into the header.
  writer.Finish();
}

// ---------------------------------------------------------------- header generations

TEST(FixtureWriterCurrentHeader, HeaderValuesAtTheirOffsets) {
  TempDir dir;
  fx::TableSpec spec = SmallSpec(6);
  spec.nextFreeRecord = 4;
  spec.lastBlobSignature = 17;
  spec.indexPageSize = 2048;
  spec.lastUpdated = fx::StoredLastUpdated(fx::DayNumber(2009, 6, 15), fx::MillisecondsOfDay(10, 30, 0));
  spec.description = "customers";
  spec.localeId = 0x00010409;
  spec.userMajor = 2;
  spec.userMinor = 7;
  WriteSmallTable(dir / "t.dat", spec);
  const std::string b = ReadFile(dir / "t.dat");

  // A 512-byte header, four 768-byte definitions and three 38-byte records, with nothing after
  // them.
  ASSERT_EQ(b.size(), 512u + 4 * 768 + 3 * 38);
  EXPECT_EQ(U8(b, 8), 6u);
  // The default 16-byte signature, which FixtureWriterCipher ties to the MD5 digest checked there.
  EXPECT_EQ(Hex(b.substr(9, 16)), "8abe8e592364cb403d71d2e3bc64d001");
  // A nextFreeRecord set in the spec is written as given rather than derived.
  EXPECT_EQ(I32(b, 25), 4);    // next free record
  EXPECT_EQ(I32(b, 29), 4);    // next ending record = record count + 1
  EXPECT_EQ(I32(b, 33), 3);    // last record ID
  // The highest AutoInc value among the records, 7, 9 and 12.
  EXPECT_EQ(I32(b, 37), 12);   // last AutoInc: the highest written
  EXPECT_EQ(I32(b, 41), 3);    // record count
  EXPECT_EQ(U16(b, 45), 38u);  // 1 + (1+4) + (1+13) + (1+8) + (1+8)
  // Four fields, one of them a blob.
  EXPECT_EQ(U16(b, 47), 4u);
  EXPECT_EQ(U16(b, 49), 1u);
  // The blob block size defaults to 512 when the spec gives none.
  EXPECT_EQ(I32(b, 51), 512);
  EXPECT_EQ(I32(b, 55), 17);
  EXPECT_EQ(I32(b, 59), 2048);
  // The stored double plus 693594 gives 39979.4375. The fraction is 10:30, that is 10.5 / 24 =
  // 0.4375 of a day.
  EXPECT_DOUBLE_EQ(F64(b, 63) + 693594.0, 39979.4375);
  EXPECT_EQ(ShortString(b, 71), "customers");
  // No password is set, so the encrypted flag is 0.
  EXPECT_EQ(U8(b, 172), 0u);
  // The locale id is one four-byte little-endian value in the current header; old headers split it
  // into two halves, as ShortDefinitionsOfCodesZeroToTwo shows.
  EXPECT_EQ(Le(b, 189, 4), 0x00010409u);
  EXPECT_EQ(U16(b, 193), 2u);
  EXPECT_EQ(U16(b, 195), 7u);
}

TEST(FixtureWriterCurrentHeader, FieldDefinitionsAfterTheHeader) {
  TempDir dir;
  fx::TableSpec spec = SmallSpec(7);
  fx::FieldSpec& name = spec.fields[1];
  name.description = "customer name";
  name.required = true;
  name.minValue = "A";
  name.maxValue = "zzz";
  name.defaultValue = "Nobody";
  name.scale = 3;
  name.decimals = 2;
  spec.fields[2].compression = 6;
  WriteSmallTable(dir / "t.dat", spec);
  const std::string b = ReadFile(dir / "t.dat");

  EXPECT_EQ(U8(b, 8), 7u);
  // Definitions follow the 512-byte header at 768 bytes each, so the second one starts at 1280.
  const std::size_t d = 512 + 768;  // the second definition
  // Field numbers are stored counting from 1.
  EXPECT_EQ(U16(b, d + 0), 2u);
  EXPECT_EQ(ShortString(b, d + 2), "Name");
  EXPECT_EQ(ShortString(b, d + 63), "customer name");
  // Type code 1 (String) at +164, then the subtype at +165.
  EXPECT_EQ(U8(b, d + 164), 1u);
  EXPECT_EQ(U8(b, d + 165), 0u);
  EXPECT_EQ(U16(b, d + 166), 12u);
  EXPECT_EQ(U8(b, d + 168), 3u);
  // The DataSize of 13 is one more than the declared size 12, as DefaultDataSize gives for
  // strings. The scale at +168 and the decimals at +171 are stored as single bytes.
  EXPECT_EQ(U16(b, d + 169), 13u);
  EXPECT_EQ(U8(b, d + 171), 2u);
  // Offset 6: one state byte, then the AutoInc flag and its four value bytes.
  EXPECT_EQ(U16(b, d + 172), 6u);
  EXPECT_EQ(U8(b, d + 174), 1u);
  EXPECT_EQ(ShortString(b, d + 176), "A");
  EXPECT_EQ(ShortString(b, d + 277), "zzz");
  EXPECT_EQ(ShortString(b, d + 378), "Nobody");

  const std::size_t autoInc = 512;
  // AutoInc is stored as type 6 (Integer) with subtype 29. Its DataSize is 4 and its offset 1,
  // right after the state byte.
  EXPECT_EQ(U8(b, autoInc + 164), 6u);
  EXPECT_EQ(U8(b, autoInc + 165), 29u);
  EXPECT_EQ(U16(b, autoInc + 169), 4u);
  EXPECT_EQ(U16(b, autoInc + 172), 1u);
  const std::size_t memo = 512 + 2 * 768;
  // The memo has 8 value bytes at offset 20, which is 6 + 1 + 13. Its compression level sits at
  // +479.
  EXPECT_EQ(U16(b, memo + 169), 8u);
  EXPECT_EQ(U16(b, memo + 172), 20u);
  EXPECT_EQ(U8(b, memo + 479), 6u);
}

TEST(FixtureWriterOldHeader, ShortDefinitionsOfCodesZeroToTwo) {
  TempDir dir;
  fx::TableSpec spec = SmallSpec(2);
  spec.blobBlockSize = 96;
  spec.description = "old one";
  spec.localeId = 0x00020409;
  spec.userMajor = 1;
  spec.userMinor = 4;
  spec.lastUpdated = -70000.0;
  spec.fields[1].minValue = "B";
  spec.fields[1].maxValue = "Y";
  spec.fields[1].defaultValue = std::string(80, 'd');  // cut to 70
  spec.fields[1].required = true;
  WriteSmallTable(dir / "t.dat", spec);
  const std::string b = ReadFile(dir / "t.dat");

  // AutoInc has no null flag here: 1 + 4 + (1+13) + (1+8) + (1+8) = 37.
  ASSERT_EQ(b.size(), 127u + 4 * 265 + 3 * 37);
  // The blob block size sits at offset 4 in old headers.
  EXPECT_EQ(I32(b, 4), 96);
  EXPECT_EQ(U8(b, 8), 2u);
  // No nextFreeRecord was set in this spec, and 0 is written.
  EXPECT_EQ(I32(b, 9), 0);
  EXPECT_EQ(I32(b, 13), 4);  // next ending record: 3 records + 1
  EXPECT_EQ(I32(b, 17), 3);
  // A record size of 37: the AutoInc value has no flag byte in this layout.
  EXPECT_EQ(U16(b, 21), 37u);
  EXPECT_EQ(U16(b, 23), 4u);
  EXPECT_EQ(U16(b, 25), 1u);
  // The lastUpdated double is stored exactly as given, with no day offset added.
  EXPECT_EQ(F64(b, 27), -70000.0);
  EXPECT_EQ(ShortString(b, 35), "old one");
  EXPECT_EQ(U8(b, 86), 0u);
  // The locale id 0x00020409 is split into its low half, then its high half.
  EXPECT_EQ(U16(b, 103), 0x0409u);
  EXPECT_EQ(U16(b, 105), 0x0002u);
  EXPECT_EQ(U16(b, 107), 1u);
  EXPECT_EQ(U16(b, 109), 4u);

  const std::size_t d = 127 + 265;
  EXPECT_EQ(U16(b, d + 0), 2u);
  EXPECT_EQ(ShortString(b, d + 2), "Name");
  // Type at +84, size at +86 as one byte, offset at +88. Offset 5 is the state byte plus the four
  // AutoInc value bytes.
  EXPECT_EQ(U8(b, d + 84), 1u);
  EXPECT_EQ(U8(b, d + 86), 12u);
  EXPECT_EQ(U16(b, d + 88), 5u);
  EXPECT_EQ(U8(b, d + 90), 1u);
  EXPECT_EQ(ShortString(b, d + 92), "B");
  EXPECT_EQ(ShortString(b, d + 143), "Y");
  // The 80-character default is kept to 70 characters in these short definitions.
  EXPECT_EQ(ShortString(b, d + 194), std::string(70, 'd'));
  // The first field's offset: the AutoInc value starts right after the state byte.
  EXPECT_EQ(U16(b, 127 + 88), 1u);  // AutoInc value straight after the state byte
}

// Codes 3 to 5 keep the 127-byte old header but use 768-byte definitions, so fields after the
// scale sit two bytes later than in the short form.
TEST(FixtureWriterOldHeader, LongOldDefinitionsOfCodesThreeToFive) {
  TempDir dir;
  fx::TableSpec spec = SmallSpec(4);
  spec.lastBlobSignature = 11;
  spec.fields[1].minValue = "B";
  spec.fields[1].defaultValue = std::string(90, 'd');
  spec.fields[1].required = true;
  WriteSmallTable(dir / "t.dat", spec);
  const std::string b = ReadFile(dir / "t.dat");

  ASSERT_EQ(b.size(), 127u + 4 * 768 + 3 * 37);
  EXPECT_EQ(U8(b, 8), 4u);
  // The last blob signature sits at 112 for code 4.
  EXPECT_EQ(I32(b, 112), 11);
  const std::size_t d = 127 + 768;
  EXPECT_EQ(ShortString(b, d + 2), "Name");
  EXPECT_EQ(U8(b, d + 84), 1u);
  EXPECT_EQ(U8(b, d + 86), 12u);
  EXPECT_EQ(U16(b, d + 90), 5u);
  EXPECT_EQ(U8(b, d + 92), 1u);
  EXPECT_EQ(ShortString(b, d + 94), "B");
  // These definitions hold the whole 90-character default; the short form would cut it to 70.
  EXPECT_EQ(ShortString(b, d + 196), std::string(90, 'd'));
}

// An explicit recordCount of 2 decides the next ending record, written as 2 + 1 = 3 at offset 13,
// even though three records are appended.
TEST(FixtureWriterOldHeader, RecordCountFollowsNextEndingRecord) {
  TempDir dir;
  fx::TableSpec spec = SmallSpec(5);
  spec.recordCount = 2;
  WriteSmallTable(dir / "t.dat", spec);
  EXPECT_EQ(I32(ReadFile(dir / "t.dat"), 13), 3);
  // Codes 0 to 3 keep no last blob signature.
  spec = SmallSpec(3);
  spec.lastBlobSignature = 11;
  WriteSmallTable(dir / "u.dat", spec);
  EXPECT_EQ(I32(ReadFile(dir / "u.dat"), 112), 0);
}

TEST(FixtureWriterLayout, DataSizesAndOffsets) {
  // The String DataSize is size + 1, BCD always takes 34 bytes, and bytes take their declared
  // size. UInt and ULargeInt are fixed at 4 and 8 in the current generation.
  EXPECT_EQ(fx::DefaultDataSize(6, fx::type::kString, 20), 21u);
  EXPECT_EQ(fx::DefaultDataSize(6, fx::type::kBcd, 10), 34u);
  EXPECT_EQ(fx::DefaultDataSize(6, fx::type::kBytes, 7), 7u);
  EXPECT_EQ(fx::DefaultDataSize(6, fx::type::kUInt, 0), 4u);
  EXPECT_EQ(fx::DefaultDataSize(6, fx::type::kULargeInt, 0), 8u);
  // Old definitions store no DataSize; readers give these kinds their declared size.
  EXPECT_EQ(fx::DefaultDataSize(2, fx::type::kUInt, 4), 4u);
  EXPECT_EQ(fx::DefaultDataSize(2, fx::type::kULargeInt, 0), 0u);

  fx::TableSpec spec = SmallSpec(6);
  // The first field starts at 26 instead of right after the state byte. Field 3 has an explicit
  // offset of 60, which takes precedence over the computed one.
  spec.firstFieldOffset = 26;
  spec.fields[3].offset = 60;
  const fx::TableLayout layout = fx::ComputeLayout(spec);
  EXPECT_EQ(layout.fields[0].offset, 26u);
  // The value follows the one-byte null flag. Field 1 then starts at 27 + 4 = 31, and field 2 at
  // 31 + 1 + 13 = 45.
  EXPECT_EQ(layout.fields[0].valueOffset, 27u);
  EXPECT_EQ(layout.fields[1].offset, 31u);
  EXPECT_EQ(layout.fields[2].offset, 45u);
  EXPECT_EQ(layout.fields[3].offset, 60u);
  // The record ends after field 3's flag and eight value bytes: 60 + 1 + 8 = 69. Only the memo
  // counts as a blob field.
  EXPECT_EQ(layout.recordSize, 69u);
  EXPECT_EQ(layout.blobFieldCount, 1u);

  spec.versionCode = 5;
  // With code 5 the AutoInc field loses its null flag, and its value starts at the field offset
  // itself.
  EXPECT_FALSE(fx::ComputeLayout(spec).fields[0].hasNullFlag);
  EXPECT_EQ(fx::ComputeLayout(spec).fields[0].valueOffset, 26u);
}

// ---------------------------------------------------------------- records

TEST(FixtureWriterRecords, StateNullFlagsAndValues) {
  TempDir dir;
  fx::TableSpec spec;
  using fx::MakeField;
  namespace type = fx::type;
  spec.fields = {
      MakeField("S", type::kString, 0, 5), MakeField("D", type::kDate),       MakeField("B", type::kBoolean),
      MakeField("Sh", type::kShort),       MakeField("I", type::kInteger),    MakeField("F", type::kFloat),
      MakeField("T", type::kTime),         MakeField("TS", type::kTimeStamp), MakeField("US", type::kUShort),
      MakeField("UI", type::kUInt),        MakeField("L", type::kLargeInt),   MakeField("UL", type::kULargeInt),
      MakeField("By", type::kBytes, 0, 3), MakeField("D2", type::kDate)};
  // The last date gets two value bytes instead of four.
  spec.fields.back().dataSize = 2;
  fx::TableWriter writer(dir / "t.dat", spec);
  const fx::TableLayout layout = writer.Layout();
  // "abcdefgh" does not fit the 6 bytes of a size-5 String and is cut. The integer 3 goes to a
  // Float field and the unsigned 4000000000 to a UInt.
  writer.AppendRecord({fx::TextValue("abcdefgh"), fx::DateValue(1899, 12, 30), true, std::int64_t{-2},
                       std::int64_t{-100000}, std::int64_t{3}, fx::TimeValue(12, 0, 0),
                       fx::StampValue(2020, 2, 29, 13, 14, 15, 16), std::int64_t{65535}, std::uint64_t{4000000000u},
                       std::int64_t{-1125899906842624}, std::uint64_t{18446744073709551615u},
                       fx::RawValue("\x01\x02\x03"), fx::FixtureDate{-1}});
  // Only the first value is given. The remaining fields are written as Null, and the state byte is
  // set to 7.
  writer.AppendRecord({fx::TextValue("ab")}, 7);
  writer.Finish();
  const std::string b = ReadFile(dir / "t.dat");
  // The file offset of the first record, just after the header and the definitions.
  const std::size_t r = writer.DataStart();
  auto value = [&](std::size_t field) { return r + layout.fields[field].valueOffset; };
  auto flag = [&](std::size_t field) { return U8(b, r + layout.fields[field].offset); };

  // The default state byte is 0.
  EXPECT_EQ(U8(b, r), 0u);
  // A flag of 1 marks each field as holding a value.
  for (std::size_t i = 0; i < spec.fields.size(); ++i) EXPECT_EQ(flag(i), 1u) << i;
  EXPECT_EQ(b.substr(value(0), 6), "abcdef");  // all six bytes, no zero
  // 1899-12-30 is day number 693594.
  EXPECT_EQ(I32(b, value(1)), 693594);
  // The Boolean takes two bytes, 01 00.
  EXPECT_EQ(Hex(b.substr(value(2), 2)), "0100");
  // -2 as a 16-bit value is 0xFFFE.
  EXPECT_EQ(U16(b, value(3)), 0xFFFEu);
  EXPECT_EQ(I32(b, value(4)), -100000);
  // The integer 3 is stored as the double 3.0 because the field is a Float.
  EXPECT_EQ(F64(b, value(5)), 3.0);
  EXPECT_EQ(I32(b, value(6)), 43200000);
  // Day number 737484 for 2020-02-29, times ms per day, plus 13:14:15.016, which is 46800000 +
  // 840000 + 15016 = 47655016 ms.
  EXPECT_EQ(F64(b, value(7)), (737484.0 * 86400000.0) + 47655016.0);
  EXPECT_EQ(U16(b, value(8)), 65535u);
  // 4000000000 is out of int32 range, so it is read back through uint32.
  EXPECT_EQ(static_cast<std::uint32_t>(I32(b, value(9))), 4000000000u);
  EXPECT_EQ(static_cast<std::int64_t>(Le(b, value(10), 8)), -1125899906842624);
  EXPECT_EQ(Le(b, value(11), 8), 18446744073709551615u);
  EXPECT_EQ(b.substr(value(12), 3), "\x01\x02\x03");
  // The day number -1 in a two-byte date keeps its low two bytes, 0xFFFF.
  EXPECT_EQ(U16(b, value(13)), 0xFFFFu);

  const std::size_t r2 = r + layout.recordSize;
  EXPECT_EQ(U8(b, r2), 7u);
  // "ab" is padded with zero bytes to the full DataSize.
  EXPECT_EQ(b.substr(r2 + layout.fields[0].valueOffset, 6), std::string("ab\0\0\0\0", 6));
  for (std::size_t i = 1; i < spec.fields.size(); ++i) {
    EXPECT_EQ(U8(b, r2 + layout.fields[i].offset), 0u) << i;
    // A Null field has a zero flag, and its value bytes are zero; the first two are checked for
    // every width.
    EXPECT_EQ(Le(b, r2 + layout.fields[i].valueOffset, 2), 0u) << i;
  }
  // The file ends exactly at the end of the second record.
  EXPECT_EQ(b.size(), r2 + layout.recordSize);
}

TEST(FixtureWriterRecords, RawRecordAndRawNullFlag) {
  TempDir dir;
  fx::TableSpec spec;
  spec.fields = {fx::MakeField("I", fx::type::kInteger)};
  fx::TableWriter writer(dir / "t.dat", spec);
  // The second RawValue argument becomes the null flag byte, written as is (2 rather than 1),
  // followed by the four value bytes. The state byte is kError.
  writer.AppendRecord({fx::RawValue("\x05\x00\x00\x00", 2)}, fx::state::kError);
  // Only three bytes are written for a six-byte record, so the file stops partway through it.
  writer.AppendRawRecord("\x01\x01\xFF");  // ends the file inside the record
  writer.Finish();
  const std::string b = ReadFile(dir / "t.dat");
  const std::size_t r = writer.DataStart();
  // State 02, flag 02, value 05000000, and then the truncated raw record 01 01 ff.
  EXPECT_EQ(Hex(b.substr(r)), "0202050000000101ff");
  // The record count includes the raw record.
  EXPECT_EQ(I32(b, 41), 2);
}

TEST(FixtureWriterRecords, NumbersFollowTheFieldType) {
  TempDir dir;
  fx::TableSpec spec;
  spec.fields = {fx::MakeField("F", fx::type::kFloat), fx::MakeField("I", fx::type::kInteger),
                 fx::MakeField("N", fx::type::kBcd, 0, 6)};
  spec.fields[2].scale = 2;
  fx::TableWriter writer(dir / "t.dat", spec);
  // Values are converted to the field's type: 2 into the Float, 7.9 into the Integer, -42 into the
  // BCD.
  writer.AppendRecord({std::int64_t{2}, 7.9, std::int64_t{-42}});
  writer.Finish();
  const std::string b = ReadFile(dir / "t.dat");
  const std::size_t r = writer.DataStart();
  // The Float value follows the state byte and its flag.
  EXPECT_EQ(F64(b, r + 2), 2.0);
  // 7.9 stored in an Integer keeps only the 7. The value sits at 11, after the Float's flag and
  // its eight bytes.
  EXPECT_EQ(I32(b, r + 11), 7);
  // Precision 06, then sign and places 0x82, then the digits 004200, which is -0042.00 with scale
  // 2.
  EXPECT_EQ(Hex(b.substr(r + 16, 5)), "0682004200");  // -0042.00
}

// ---------------------------------------------------------------- packed decimals

TEST(FixtureWriterBcd, PacksDigitsSignAndPlaces) {
  // Arguments are text, precision and places. Six digits, five places, positive: 06 05 12 34 56.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("1.23456", 6, 5)).substr(0, 6)), "060512345600");
  // The minus sign only sets the top bit of the places byte, giving 0x85.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("-1.23456", 6, 5)).substr(0, 6)), "068512345600");
  // Seven digits leave the low nibble of the last byte 0: 12 34 55 10.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("1.234551", 7, 6)).substr(0, 6)), "070612345510");
  // -0.0001 with precision 5 and 4 places is padded to the digits 00001.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("-0.0001", 5, 4)).substr(0, 5)), "0584000010");
  // 42 with precision 9 becomes the digits 000000042, the last one in a high nibble.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("42", 9, 0)).substr(0, 7)), "09000000000420");
  // With no precision or places given, both come from the text: two digits, one place.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("-7.5")).substr(0, 4)), "02817500");         // from the text
  // Missing places are filled with zeros and the integer part is padded: 1.2 becomes 01.2000.
  EXPECT_EQ(Hex(Bytes(fx::PackBcd("1.2", 6, 4)).substr(0, 5)), "0604012000");  // 01.2000
  const fx::PackedBcd big = fx::PackBcd("123456789012345.6789", 19, 4);
  // Nineteen digits give precision 0x13. Every digit byte after them stays zero.
  EXPECT_EQ(Hex(Bytes(big).substr(0, 12)), "130412345678901234567890");
  for (std::size_t i = 12; i < big.size(); ++i) EXPECT_EQ(big[i], 0) << i;
}

TEST(FixtureWriterBcd, RejectsDigitsThatDoNotFit) {
  // 123.4 needs three integer digits where precision 4 with 2 places leaves two. 1.234 has more
  // places than allowed, and it is rejected rather than rounded.
  EXPECT_THROW(fx::PackBcd("123.4", 4, 2), std::invalid_argument);
  EXPECT_THROW(fx::PackBcd("1.234", 6, 2), std::invalid_argument);
  // A second point and an empty text are rejected as well.
  EXPECT_THROW(fx::PackBcd("1.2.3"), std::invalid_argument);
  EXPECT_THROW(fx::PackBcd("", 4, 2), std::invalid_argument);
}

// ---------------------------------------------------------------- blobs

struct Block {
  // The reference to the next block, or 0 at the end of the chain.
  std::int32_t next;
  // The number of data bytes used in this block.
  unsigned count;
  // The total stored length of the blob, as read from this block.
  std::int32_t total;
  std::string data;
};

// Reads the next reference at +4, the count at +8 (16 bits) and the total at +14. Data runs from
// +18 to the end of the block.
Block ReadBlock(const std::string& blb, std::size_t position, std::size_t blockSize) {
  return {I32(blb, position + 4), U16(blb, position + 8), I32(blb, position + 14),
          blb.substr(position + 18, blockSize - 18)};
}

fx::TableSpec BlobSpec(int versionCode, int compression) {
  fx::TableSpec spec;
  spec.versionCode = versionCode;
  spec.blobBlockSize = 64;  // 46 data bytes per block
  spec.fields = {fx::MakeField("M", fx::type::kBlob, fx::subtype::kMemo)};
  spec.fields[0].compression = compression;
  return spec;
}

// Cycles a to z, so every position of a chain can be told apart when the pieces are joined.
std::string Content(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(FixtureWriterBlobs, TwoBlockChainByBlockNumber) {
  TempDir dir;
  fx::TableWriter writer(dir / "t.dat", BlobSpec(5, 0));
  writer.AppendRecord({fx::BlobValue(Content(70))});
  writer.Finish();
  const std::string dat = ReadFile(dir / "t.dat");
  const std::string blb = ReadFile(dir / "t.blb");
  // In code 5 the record refers to the first block by its number, 1, counting from the block right
  // after the 512-byte blob header.
  EXPECT_EQ(I32(dat, writer.DataStart() + 2), 1);
  ASSERT_EQ(blb.size(), 512u + 2 * 64);
  const Block first = ReadBlock(blb, 512, 64);
  const Block second = ReadBlock(blb, 576, 64);
  // Seventy bytes take a full block of 46 and then 24. The first block links to block 2 and
  // records the total of 70.
  EXPECT_EQ(first.next, 2);
  EXPECT_EQ(first.count, 46u);
  EXPECT_EQ(first.total, 70);
  EXPECT_EQ(second.next, 0);
  EXPECT_EQ(second.count, 24u);
  EXPECT_EQ(first.data + second.data.substr(0, 24), Content(70));
}

TEST(FixtureWriterBlobs, OldTablesReferToBytePositions) {
  TempDir dir;
  fx::TableWriter writer(dir / "t.dat", BlobSpec(3, 0));
  writer.AppendRecord({fx::BlobValue("one")});
  writer.AppendRecord({fx::BlobValue(Content(50))});
  writer.Finish();
  const std::string dat = ReadFile(dir / "t.dat");
  const std::string blb = ReadFile(dir / "t.blb");
  const std::size_t r = writer.DataStart();
  // Code 3 refers to byte positions instead: the first blob is at 512, and the second at 512 + 64
  // = 576.
  EXPECT_EQ(I32(dat, r + 2), 512);
  EXPECT_EQ(I32(dat, r + writer.Layout().recordSize + 2), 576);
  // Fifty bytes need 46 + 4, so the chain moves on to position 640.
  EXPECT_EQ(ReadBlock(blb, 576, 64).next, 640);
  EXPECT_EQ(ReadBlock(blb, 640, 64).count, 4u);
}

TEST(FixtureWriterBlobs, CompressedBlobInflatesToContent) {
  TempDir dir;
  const std::string content = Content(2000);
  fx::TableWriter writer(dir / "t.dat", BlobSpec(6, 9));
  writer.AppendRecord({fx::BlobValue(content)});
  writer.Finish();
  const std::string blb = ReadFile(dir / "t.blb");
  std::string stored;
  const Block first = ReadBlock(blb, 512, 64);
  // Block number n lives at 512 + (n - 1) × 64. The loop follows next references until it reaches
  // 0, joining only each block's used bytes.
  for (std::size_t pos = 512;; pos = 512 + (ReadBlock(blb, pos, 64).next - 1) * 64) {
    const Block block = ReadBlock(blb, pos, 64);
    stored += block.data.substr(0, block.count);
    if (block.next == 0) break;
  }
  // The total in the first block counts the stored, compressed bytes, not the original length.
  ASSERT_EQ(static_cast<std::int32_t>(stored.size()), first.total);
  // 0x78 is the first byte of a zlib stream header.
  EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x78);
  std::string inflated(content.size(), '\0');
  uLongf size = inflated.size();
  // The buffer is exactly the original size, so Z_OK also means the stream fits.
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, reinterpret_cast<const Bytef*>(stored.data()),
                       stored.size()),
            Z_OK);
  EXPECT_EQ(inflated, content);
}

TEST(FixtureWriterBlobs, EmptyBlobIsAnEmptyChain) {
  TempDir dir;
  fx::TableWriter writer(dir / "t.dat", BlobSpec(6, 6));
  writer.AppendRecord({fx::BlobValue("")});
  writer.AppendRecord({fx::FixtureBlob{"not zlib", true}});
  writer.Finish();
  const std::string blb = ReadFile(dir / "t.blb");
  const Block empty = ReadBlock(blb, 512, 64);
  // An empty blob still takes a block, with next, count and total all 0.
  EXPECT_EQ(empty.next, 0);
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(empty.total, 0);
  const Block stored = ReadBlock(blb, 576, 64);
  // This blob's bytes are written as given, though the field has a compression level, and can be
  // read back verbatim.
  EXPECT_EQ(stored.data.substr(0, stored.count), "not zlib");
}

TEST(FixtureWriterBlobs, HandWrittenLoopAndOddReferences) {
  TempDir dir;
  fx::TableWriter writer(dir / "t.dat", BlobSpec(6, 0));
  fx::BlobFileWriter& blobs = writer.Blobs();
  // The reference of the block about to be written. Giving that reference as the block's own next
  // makes a chain that points to itself.
  const std::int32_t loop = blobs.ReferenceOf(blobs.NextBlockNumber());
  // WriteRawBlock returns the reference of the block it wrote, here the same value.
  EXPECT_EQ(blobs.WriteRawBlock({loop, 10, 100, "0123456789"}), loop);
  const std::int32_t plain = blobs.WriteBlob("plain");
  writer.AppendRecord({fx::BlobRefValue(loop)});
  // A negated reference and one far beyond the blob file are stored in the records unchanged.
  writer.AppendRecord({fx::BlobRefValue(-plain)});
  writer.AppendRecord({fx::BlobRefValue(1000000)});
  writer.Finish();
  const std::string dat = ReadFile(dir / "t.dat");
  const std::string blb = ReadFile(dir / "t.blb");
  const std::size_t r = writer.DataStart();
  const unsigned size = writer.Layout().recordSize;
  EXPECT_EQ(I32(dat, r + 2), 1);
  EXPECT_EQ(I32(dat, r + size + 2), -2);
  EXPECT_EQ(I32(dat, r + 2 * size + 2), 1000000);
  const Block block = ReadBlock(blb, 512, 64);
  // The looped block points to block 1, which is itself, and keeps its stated count of 10 and
  // total of 100.
  EXPECT_EQ(block.next, 1);
  EXPECT_EQ(block.count, 10u);
  EXPECT_EQ(block.total, 100);
}

TEST(FixtureWriterBlobs, MissingBlobFile) {
  TempDir dir;
  fx::TableSpec spec = BlobSpec(6, 0);
  spec.writeBlobFile = false;
  fx::TableWriter writer(dir / "t.dat", spec);
  writer.AppendRecord({fx::BlobValue("gone")});
  writer.AppendRecord({fx::BlobValue("gone too")});
  writer.Finish();
  // No .blb file is written, but references are still handed out as if it were: the second record
  // gets 2.
  EXPECT_FALSE(std::filesystem::exists(dir / "t.blb"));
  EXPECT_EQ(I32(ReadFile(dir / "t.dat"), writer.DataStart() + writer.Layout().recordSize + 2), 2);
}

// ---------------------------------------------------------------- encrypted tables

TEST(FixtureWriterCipher, SignatureIsMd5OfDbisamSig) {
  // The default signature constant equals the MD5 digest of the fixed text given here.
  const cipher::Digest md5 = cipher::Md5("DBISAM_SIG");
  EXPECT_TRUE(std::equal(md5.begin(), md5.end(), fx::kDbisamSignature.begin()));
}

// Deciphers `bytes` in place, as `kind`, with the cipher of the table.
std::string Deciphered(const cipher::TableCipher& c, std::string bytes,
                       cipher::CipherKind kind = cipher::CipherKind::Data) {
  // Works on its own copy of the bytes and returns them deciphered.
  c.Decipher(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), kind);
  return bytes;
}

fx::TableSpec CipherSpec(int versionCode) {
  fx::TableSpec spec = SmallSpec(versionCode);
  spec.blobBlockSize = 96;
  return spec;
}

TEST(FixtureWriterCipher, Version6PiecesDecipherToThePlainTable) {
  TempDir dir;
  // The same table is written twice, without and with a password, so the enciphered file can be
  // checked piece by piece against the plain one.
  WriteSmallTable(dir / "plain.dat", CipherSpec(6));
  fx::TableSpec spec = CipherSpec(6);
  spec.password = "Secret1";
  WriteSmallTable(dir / "crypt.dat", spec);
  const std::string plain = ReadFile(dir / "plain.dat");
  const std::string crypt = ReadFile(dir / "crypt.dat");
  ASSERT_EQ(plain.size(), crypt.size());

  cipher::TableCipher c(6);
  // For code 6 the key is the MD5 digest of the password.
  const cipher::Digest key = cipher::Md5("Secret1");
  c.SetKey(key);
  EXPECT_EQ(U8(crypt, 172), 1u);
  // The encrypted flag is at 172, and the next 16 bytes hold the key enciphered as Password. The
  // header bytes around them stay plain.
  EXPECT_EQ(Deciphered(c, crypt.substr(173, 16), cipher::CipherKind::Password), Bytes(key));
  EXPECT_EQ(crypt.substr(0, 172), plain.substr(0, 172));
  EXPECT_EQ(crypt.substr(189, 512 - 189), plain.substr(189, 512 - 189));

  const std::size_t defs = 4 * 768;
  // All four definitions decipher as one run.
  EXPECT_EQ(Deciphered(c, crypt.substr(512, defs)), plain.substr(512, defs));
  const std::size_t size = 38;
  // Each 38-byte record deciphers on its own.
  for (std::size_t r = 512 + defs; r < plain.size(); r += size) {
    EXPECT_EQ(Deciphered(c, crypt.substr(r, size)), plain.substr(r, size)) << r;
    EXPECT_EQ(crypt.substr(r + 32, 6), plain.substr(r + 32, 6));  // the tail stays plain
  }
  const std::string plainBlb = ReadFile(dir / "plain.blb");
  const std::string cryptBlb = ReadFile(dir / "crypt.blb");
  ASSERT_EQ(plainBlb.size(), cryptBlb.size());
  // The 512-byte blob header and each 96-byte blob block decipher separately.
  EXPECT_EQ(Deciphered(c, cryptBlb.substr(0, 512)), plainBlb.substr(0, 512));
  for (std::size_t p = 512; p < plainBlb.size(); p += 96) {
    EXPECT_EQ(Deciphered(c, cryptBlb.substr(p, 96)), plainBlb.substr(p, 96)) << p;
  }
}

TEST(FixtureWriterCipher, OldPiecesDecipherToThePlainTable) {
  TempDir dir;
  WriteSmallTable(dir / "plain.dat", CipherSpec(3));
  fx::TableSpec spec = CipherSpec(3);
  spec.password = "Secret1";
  WriteSmallTable(dir / "crypt.dat", spec);
  const std::string plain = ReadFile(dir / "plain.dat");
  const std::string crypt = ReadFile(dir / "crypt.dat");
  ASSERT_EQ(plain.size(), crypt.size());

  // The code-3 cipher works without a key set from the password.
  const cipher::TableCipher c(3);
  EXPECT_EQ(U8(crypt, 86), 1u);
  // The password is stored as a length-prefixed string padded to 16 bytes, enciphered as Password,
  // at 87 after the flag at 86.
  EXPECT_EQ(Deciphered(c, crypt.substr(87, 16), cipher::CipherKind::Password),
            std::string("\x07Secret1") + std::string(8, '\0'));
  // Each 768-byte definition deciphers on its own, and so does each 37-byte record below.
  for (std::size_t d = 127; d < 127 + 4 * 768; d += 768) {
    EXPECT_EQ(Deciphered(c, crypt.substr(d, 768)), plain.substr(d, 768)) << d;
  }
  for (std::size_t r = 127 + 4 * 768; r < plain.size(); r += 37) {
    EXPECT_EQ(Deciphered(c, crypt.substr(r, 37)), plain.substr(r, 37)) << r;
  }
  const std::string plainBlb = ReadFile(dir / "plain.blb");
  const std::string cryptBlb = ReadFile(dir / "crypt.blb");
  EXPECT_EQ(Deciphered(c, cryptBlb.substr(0, 512)), plainBlb.substr(0, 512));
  for (std::size_t p = 512; p < plainBlb.size(); p += 96) {
    // Each blob block deciphers in two pieces, its 18-byte head and its 78 data bytes.
    EXPECT_EQ(Deciphered(c, cryptBlb.substr(p, 18)) + Deciphered(c, cryptBlb.substr(p + 18, 78)),
              plainBlb.substr(p, 96))
        << p;
  }
}

TEST(FixtureWriterUsage, ReadmeExampleWritesATable) {
  TempDir dir;
  fx::TableSpec spec;
  spec.fields = {fx::MakeField("ID", fx::type::kInteger, fx::subtype::kAutoInc),
                 fx::MakeField("Name", fx::type::kString, 0, 20),
                 fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo)};
  spec.fields[2].compression = 6;
  {
    fx::TableWriter writer(dir / "t.dat", spec);
    writer.AppendRecord({std::int64_t{1}, fx::TextValue("Anna"), fx::BlobValue("memo")});
    writer.AppendRecord({std::int64_t{2}, fx::NullValue(), fx::NullValue()}, fx::state::kDeleted);
    // No Finish: the destructor completes the header.
  }
  const std::string b = ReadFile(dir / "t.dat");
  // No Finish is called, yet the destructor has written the record count of 2 and the last AutoInc
  // of 2.
  EXPECT_EQ(I32(b, 41), 2);
  EXPECT_EQ(I32(b, 37), 2);
  // AutoInc 1 + 4, String 1 + 21 (size 20 plus 1), memo 1 + 8.
  EXPECT_EQ(U16(b, 45), 1u + 5 + 22 + 9);
  // The spec sets no version, and the 512-byte header and 768-byte definitions show the current
  // layout.
  EXPECT_EQ(b.size(), 512u + 3 * 768 + 2 * 37);
  // The 512-byte blob header plus one 512-byte block. The Null memo of the second record writes no
  // block.
  EXPECT_EQ(ReadFile(dir / "t.blb").size(), 1024u);
}

// ---------------------------------------------------------------- JSON descriptions

TEST(FixtureWriterJson, ParsesDescription) {
  const json doc = json::parse(R"({
    "version": 4,
    "password": "pw",
    "header": {"description": "Größe", "last_updated_iso": "2009-06-15T10:30:00",
               "blob_block_size": 128, "signature": "000102030405060708090a0b0c0d0e0f"},
    "fields": [
      {"name": "No", "type": "autoinc"},
      {"name": "Name", "type": "string", "size": 10, "required": true, "default": "x"},
      {"name": "Born", "type": "date"},
      {"name": "At", "type": "timestamp"},
      {"name": "Alarm", "type": "time"},
      {"name": "Amount", "type": "bcd", "size": 8, "scale": 2},
      {"name": "Pic", "type": 3, "subtype": 26},
      {"name": "Raw", "type": "bytes", "size": 2}
    ],
    "records": [
      [1, "Zoë", "1970-01-02", "2020-02-29T13:14:15.016", "12:00:00", "-1.5",
       {"base64": "AAEC"}, {"hex": "ff00"}],
      {"state": "deleted", "values": {"Name": "gone", "Pic": {"blob_ref": -3}}},
      {"state": 7,
       "values": [2, null, 693594, 0.5, 60000, {"bcd": "1", "precision": 3, "places": 0}]},
      {"raw_hex": "00 01 02"}
    ]})");
  const fx::FixtureDescription d = fx::ParseDescription(doc);
  EXPECT_EQ(d.spec.versionCode, 4);
  EXPECT_EQ(d.spec.password, "pw");
  // The UTF-8 text is converted to Latin-1 bytes.
  EXPECT_EQ(d.spec.description,
            "Gr\xF6\xDF"
            "e");
  // The ISO time gives the same stored value as StoredLastUpdated does in
  // HeaderValuesAtTheirOffsets.
  EXPECT_DOUBLE_EQ(d.spec.lastUpdated + 693594.0, 39979.4375);
  EXPECT_EQ(d.spec.blobBlockSize, 128);
  // The signature hex decodes byte by byte, so its last byte is 0x0f.
  EXPECT_EQ(d.spec.signature->at(15), 15);
  ASSERT_EQ(d.spec.fields.size(), 8u);
  // "autoinc" maps to type 6 with subtype 29. Numeric type and subtype values, as for "Pic", pass
  // through unchanged.
  EXPECT_EQ(d.spec.fields[0].typeCode, 6);
  EXPECT_EQ(d.spec.fields[0].subType, 29);
  EXPECT_TRUE(d.spec.fields[1].required);
  EXPECT_EQ(d.spec.fields[6].subType, 26);

  ASSERT_EQ(d.records.size(), 4u);
  const auto& v = d.records[0].values;
  EXPECT_EQ(std::get<std::int64_t>(v[0]), 1);
  EXPECT_EQ(std::get<std::string>(v[1]), "Zo\xEB");
  // Dates become day numbers, and the timestamp becomes the milliseconds traced in
  // StateNullFlagsAndValues.
  EXPECT_EQ(std::get<fx::FixtureDate>(v[2]).day, fx::DayNumber(1970, 1, 2));
  EXPECT_EQ(std::get<fx::FixtureTimeStamp>(v[3]).ms, 737484.0 * 86400000.0 + 47655016.0);
  EXPECT_EQ(std::get<fx::FixtureTime>(v[4]).ms, 43200000);
  EXPECT_EQ(std::get<fx::FixtureBcd>(v[5]).decimal, "-1.5");
  // base64 AAEC and hex ff00 both give raw bytes.
  EXPECT_EQ(std::get<fx::FixtureBlob>(v[6]).bytes, std::string("\0\1\2", 3));
  EXPECT_EQ(std::get<fx::FixtureRaw>(v[7]).bytes, std::string("\xFF\0", 2));

  EXPECT_EQ(d.records[1].state, fx::state::kDeleted);
  // Values given by field name fill every other field with Null, so there are still eight.
  ASSERT_EQ(d.records[1].values.size(), 8u);
  EXPECT_EQ(std::get<std::string>(d.records[1].values[1]), "gone");
  EXPECT_EQ(std::get<fx::FixtureBlobRef>(d.records[1].values[6]).reference, -3);
  EXPECT_TRUE(std::holds_alternative<fx::FixtureNull>(d.records[1].values[0]));
  // A numeric state is kept as given.
  EXPECT_EQ(d.records[2].state, 7);
  EXPECT_EQ(std::get<fx::FixtureBcd>(d.records[2].values[5]).precision, 3);
  // Spaces between hex pairs are ignored.
  EXPECT_EQ(d.records[3].rawBytes, std::string("\0\1\2", 3));
}

TEST(FixtureWriterJson, RejectsWhatItDoesNotKnow) {
  const auto parse = [](const char* text) { return fx::ParseDescription(json::parse(text)); };
  // A misspelled key, an unknown type name, 30 February, a character with no Latin-1 byte and an
  // unknown field name each throw std::invalid_argument.
  EXPECT_THROW(parse(R"({"versoin": 6})"), std::invalid_argument);
  EXPECT_THROW(parse(R"({"fields": [{"name": "A", "type": "strng"}]})"), std::invalid_argument);
  EXPECT_THROW(parse(R"({"fields": [{"name": "A", "type": "date"}], "records": [["2001-02-30"]]})"),
               std::invalid_argument);
  EXPECT_THROW(parse(R"({"fields": [{"name": "A", "type": "string"}], "records": [["€"]]})"), std::invalid_argument);
  EXPECT_THROW(parse(R"({"fields": [{"name": "A", "type": "string"}], "records": [{"values": {"B": 1}}]})"),
               std::invalid_argument);
  try {
    parse(R"({"fields": [{"name": "A", "type": "time"}], "records": [[1], ["25:00:00"]]})");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    // The message names where the bad value sits: the first value of the second record.
    EXPECT_NE(std::string(e.what()).find("records[1][0]"), std::string::npos) << e.what();
  }
}

TEST(FixtureWriterJson, TextConversions) {
  namespace text = fx::json_text;
  EXPECT_EQ(text::Latin1FromUtf8("caf\u00e9 \u00ff"), "caf\xE9 \xFF");
  EXPECT_EQ(text::BytesFromHex("00 ff 7A"), std::string("\0\xFF\x7A", 3));
  EXPECT_EQ(text::BytesFromBase64("SGVsbG8="), "Hello");
  // Day numbers count from 0001-01-01 as 1.
  EXPECT_EQ(text::ParseDate("0001-01-01"), 1);
  EXPECT_EQ(text::ParseDate("1899-12-30"), 693594);
  // The last millisecond of a day is 86400000 - 1.
  EXPECT_EQ(text::ParseTime("23:59:59.999"), 86399999);
  // Six hours is 6 × 3600000 = 21600000 ms.
  EXPECT_EQ(text::ParseDateTime("1899-12-30 06:00:00").ms, 21600000);
}

// ---------------------------------------------------------------- shared fixtures

// The shared fixtures fill every byte without meaning with noise, so tables written from
// their descriptions are compared only where the bytes mean something.
class SharedFixture : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const auto folder = tessaly::testing::SharedFixturesDir();
    if (!folder) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
    const std::string name = GetParam();
    theirs_ = ReadFile(*folder / (name + ".dat"));
    std::ifstream in(*folder / (name + ".expected.json"));
    expected_ = json::parse(in);
  }

  // Converts the expected UTF-8 text back to the Latin-1 bytes the table stores.
  static std::string Latin1(const json& text) { return fx::json_text::Latin1FromUtf8(text.get<std::string>()); }

  // The table's description as the expected values give it; no records.
  fx::TableSpec Spec() const {
    const json& h = expected_.at("header");
    fx::TableSpec spec;
    spec.versionCode = expected_.at("version_code").get<int>();
    spec.nextFreeRecord = h.at("next_free_record").get<std::int32_t>();
    spec.nextEndRecord = h.at("next_end_record").get<std::int32_t>();
    spec.lastRecordId = h.at("last_record_id").get<std::int32_t>();
    spec.lastAutoInc = h.at("last_auto_inc").get<std::int32_t>();
    spec.recordCount = h.at("record_count").get<std::int32_t>();
    spec.blobBlockSize = h.at("blob_block_size").get<std::int32_t>();
    spec.lastBlobSignature = h.at("last_blob_signature").get<std::int32_t>();
    spec.indexPageSize = h.at("index_page_size").get<std::int32_t>();
    // Subtracts the epoch day, mirroring the day offset checked in HeaderValuesAtTheirOffsets.
    spec.lastUpdated = h.at("last_updated").get<double>() - 693594.0;
    spec.description = Latin1(h.at("description"));
    spec.localeId = h.at("locale_id").get<std::uint32_t>();
    spec.userMajor = h.at("user_major").get<std::uint16_t>();
    spec.userMinor = h.at("user_minor").get<std::uint16_t>();
    // The first two characters of the signature text are dropped before hex decoding.
    const std::string signature = fx::json_text::BytesFromHex(h.at("signature").get<std::string>().substr(2));
    spec.signature.emplace();
    std::memcpy(spec.signature->data(), signature.data(), 16);
    spec.recordSize = h.at("record_size").get<unsigned>();
    for (const json& f : expected_.at("fields")) {
      fx::FieldSpec field;
      field.fieldNo = f.at("no").get<unsigned>();
      field.name = Latin1(f.at("name"));
      field.description = Latin1(f.at("description"));
      field.typeCode = f.at("type_code").get<int>();
      // The subtype as stored is used, not the one given for display.
      field.subType = f.at("subtype_stored").get<int>();
      field.size = f.at("size").get<unsigned>();
      field.scale = f.at("scale").get<int>();
      field.decimals = f.at("decimals").get<int>();
      // Any non-empty "required" text counts as required.
      field.required = !f.at("required").get<std::string>().empty();
      field.minValue = Latin1(f.at("minimum"));
      field.maxValue = Latin1(f.at("maximum"));
      field.defaultValue = Latin1(f.at("default"));
      field.compression = f.at("compression_level").get<int>();
      field.dataSize = f.at("data_size").get<unsigned>();
      field.offset = f.at("offset").get<unsigned>();
      spec.fields.push_back(std::move(field));
    }
    return spec;
  }

  void ExpectSame(const std::string& mine, std::size_t at, std::size_t width, const std::string& what) const {
    // Hex is compared so that a mismatch prints both sides as bytes.
    EXPECT_EQ(Hex(mine.substr(at, width)), Hex(theirs_.substr(at, width))) << what << " at " << at;
  }
  void ExpectSameString(const std::string& mine, std::size_t at, const std::string& what) const {
    // The width comes from their length byte plus one, so the noise after the text is not
    // compared.
    ExpectSame(mine, at, 1 + U8(theirs_, at), what);
  }

  void CompareHeader(const std::string& mine) const {
    if (fx::HasCurrentHeader(U8(theirs_, 8))) {
      // In the current header: bytes 8 to 70, version through last updated; then the description;
      // then bytes 172 to 196, encrypted flag through user version.
      ExpectSame(mine, 8, 63, "version to last updated");
      ExpectSameString(mine, 71, "description");
      ExpectSame(mine, 172, 25, "encrypted to user version");
      return;
    }
    // The old header is compared in the same pieces at its own offsets. The last blob signature is
    // compared only from code 4 on, since codes 0 to 3 keep none.
    ExpectSame(mine, 4, 31, "blob block size to last updated");
    ExpectSameString(mine, 35, "description");
    ExpectSame(mine, 86, 1, "encrypted");
    ExpectSame(mine, 103, 8, "locale and user version");
    if (U8(theirs_, 8) >= 4) ExpectSame(mine, 112, 4, "last blob signature");
  }

  void CompareDefinition(const std::string& mine, std::size_t d, int version) const {
    if (fx::HasCurrentHeader(version)) {
      ExpectSame(mine, d, 2, "field number");
      ExpectSameString(mine, d + 2, "name");
      ExpectSameString(mine, d + 63, "description");
      ExpectSame(mine, d + 164, 10, "type to offset");
      // The required flag is compared only as zero or non-zero.
      EXPECT_EQ(U8(mine, d + 174) != 0, U8(theirs_, d + 174) != 0) << "required at " << d;
      ExpectSameString(mine, d + 176, "minimum");
      ExpectSameString(mine, d + 277, "maximum");
      ExpectSameString(mine, d + 378, "default");
      ExpectSame(mine, d + 479, 1, "compression");
      return;
    }
    // Codes 3 to 5 place every field from the offset onwards two bytes later than codes 0 to 2.
    const std::size_t shift = version <= 2 ? 0 : 2;
    ExpectSame(mine, d, 2, "field number");
    ExpectSameString(mine, d + 2, "name");
    ExpectSameString(mine, d + 33, "description");
    // Type, subtype, size and scale occupy bytes 84 to 87.
    ExpectSame(mine, d + 84, 4, "type to scale");
    ExpectSame(mine, d + 88 + shift, 2, "offset");
    EXPECT_EQ(U8(mine, d + 90 + shift) != 0, U8(theirs_, d + 90 + shift) != 0) << "required at " << d;
    ExpectSameString(mine, d + 92 + shift, "minimum");
    ExpectSameString(mine, d + 143 + shift, "maximum");
    ExpectSameString(mine, d + 194 + shift, "default");
  }

  std::string theirs_;
  json expected_;
};

TEST_P(SharedFixture, HeaderAndDefinitionsMatch) {
  TempDir dir;
  const fx::TableSpec spec = Spec();
  fx::TableWriter writer(dir / "t.dat", spec);
  writer.Finish();
  const std::string mine = ReadFile(dir / "t.dat");
  // No records are written, so the file must end where the data would begin.
  ASSERT_EQ(mine.size(), writer.DataStart());
  CompareHeader(mine);
  const std::size_t size = fx::DefinitionSize(spec.versionCode);
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    CompareDefinition(mine, fx::HeaderSize(spec.versionCode) + i * size, spec.versionCode);
  }
}

// Values of the kinds whose expected text gives back the exact bytes; others stay Null
// and are not compared.
std::optional<fx::FixtureValue> ExactValue(const json& v, const fx::FieldSpec& field) {
  // Null values, and AutoInc values whose expected text is not an integer, are not written and not
  // compared.
  if (v.is_null() || (fx::IsAutoIncField(field) && !v.is_number_integer())) return std::nullopt;
  switch (field.typeCode) {
    case fx::type::kString: return fx::FixtureValue(fx::json_text::Latin1FromUtf8(v.get<std::string>()));
    case fx::type::kShort:
    case fx::type::kInteger:
    case fx::type::kUShort:
    case fx::type::kUInt:
    case fx::type::kLargeInt: return fx::FixtureValue(v.get<std::int64_t>());
    case fx::type::kULargeInt: return fx::FixtureValue(v.get<std::uint64_t>());
    case fx::type::kFloat: return fx::FixtureValue(v.get<double>());
    case fx::type::kBoolean: return fx::FixtureValue(v.get<bool>());
    case fx::type::kDate:
      return fx::FixtureValue(
          fx::FixtureDate{static_cast<std::int32_t>(v.at("datetime").get<double>() + fx::kDateTimeEpochDay)});
    case fx::type::kTime:
      // The fraction of a day is turned into rounded milliseconds: 0.5 gives 43200000.
      return fx::FixtureValue(
          fx::FixtureTime{static_cast<std::int32_t>(std::llround(v.at("datetime").get<double>() * fx::kMsPerDay))});
    case fx::type::kBlob:
    case fx::type::kBcd:
    // Blobs, packed decimals and time stamps are written as Null here and left out of the
    // comparison.
    case fx::type::kTimeStamp: return std::nullopt;
    // Other kinds come from their text as Latin-1 bytes.
    default: return fx::FixtureValue(fx::json_text::Latin1FromUtf8(v.get<std::string>()));
  }
}

TEST_P(SharedFixture, RecordValuesMatch) {
  TempDir dir;
  const fx::TableSpec spec = Spec();
  fx::TableWriter writer(dir / "t.dat", spec);
  // Remembers, per record and field, which values were written for real and so must match.
  std::vector<std::vector<bool>> compared;
  for (const json& record : expected_.at("records")) {
    std::vector<fx::FixtureValue> values;
    compared.emplace_back();
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
      const auto value = ExactValue(record.at("values").at(i), spec.fields[i]);
      values.push_back(value.value_or(fx::FixtureNull{}));
      compared.back().push_back(value.has_value());
    }
    // The raw state byte is written as the fixture has it.
    writer.AppendRecord(values, record.at("state_byte").get<std::uint8_t>());
  }
  writer.Finish();
  const std::string mine = ReadFile(dir / "t.dat");
  const fx::TableLayout& layout = writer.Layout();
  for (std::size_t r = 0; r < compared.size(); ++r) {
    const std::size_t start = writer.DataStart() + r * layout.recordSize;
    ExpectSame(mine, start, 1, "state of record " + std::to_string(r));
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
      const fx::FieldLayout& f = layout.fields[i];
      // Fields not written, or whose bytes run past the end of their file, are skipped.
      if (!compared[r][i] || start + f.valueOffset + f.dataSize > theirs_.size()) continue;
      const std::string what = "record " + std::to_string(r) + " field " + spec.fields[i].name;
      // An AutoInc null flag is never read, and the fixtures leave noise there.
      if (f.hasNullFlag && !f.isAutoInc) ExpectSame(mine, start + f.offset, 1, what + " null flag");
      if (spec.fields[i].typeCode == fx::type::kBoolean) {
        // Any non-zero first byte is true.
        EXPECT_EQ(mine[start + f.valueOffset] != 0, theirs_[start + f.valueOffset] != 0) << what;
        continue;
      }
      std::size_t width = f.dataSize;
      if (spec.fields[i].typeCode == fx::type::kString) {
        // Up to the first zero byte, which ends the text.
        const std::string text = theirs_.substr(start + f.valueOffset, f.dataSize);
        // The text and its ending zero are compared. Bytes after the zero are noise.
        width = std::min<std::size_t>(f.dataSize, text.find('\0') + 1);
      }
      ExpectSame(mine, start + f.valueOffset, width, what);
    }
  }
}

// The reader's fixture list without crypt6 and badsig6.
INSTANTIATE_TEST_SUITE_P(Tables, SharedFixture,
                         ::testing::Values("empty", "alltypes", "numbers", "latin7", "noblob", "old0", "old1", "old2",
                                           "old3", "old4", "old5"));

TEST(FixtureWriterSharedCipher, PasswordCheckMatchesCrypt6) {
  const auto folder = tessaly::testing::SharedFixturesDir();
  if (!folder) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  const std::string theirs = ReadFile(*folder / "crypt6.dat");
  TempDir dir;
  fx::TableSpec spec = SmallSpec(6);
  spec.password = "Secret1";
  // The same password as crypt6 must give the same signature bytes (9 to 24) and the same
  // encrypted flag and enciphered key (172 to 188), byte for byte.
  fx::TableWriter(dir / "t.dat", spec).Finish();
  const std::string mine = ReadFile(dir / "t.dat");
  EXPECT_EQ(Hex(mine.substr(9, 16)), Hex(theirs.substr(9, 16)));
  EXPECT_EQ(Hex(mine.substr(172, 17)), Hex(theirs.substr(172, 17)));
}

}  // namespace
