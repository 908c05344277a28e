/*
 * Builds the benchmark table and its temporary folder. BenchSpec describes twelve fields, and
 * RecordMaker fills one record's values from a seeded splitmix64 sequence, one draw per record, so
 * record i gets the same values on every run. WriteBenchTable appends kRecords such records
 * through the fixture writer, finishes it, then reads both file sizes. TempFolder makes a unique
 * folder with mkdtemp and removes it with its contents when destroyed.
 */
#include "bench/bench_table.h"

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/fixture_writer.h"

namespace tessaly::bench {

namespace {

namespace fs = std::filesystem;
namespace fx = tessaly::fixture;

constexpr std::int32_t kMemoEvery = 10;

fx::FieldSpec Field(const char* name, int typeCode, int subType = fx::subtype::kNone, unsigned size = 0,
                    int scale = 0) {
  fx::FieldSpec f;
  f.name = name;
  f.typeCode = typeCode;
  f.subType = subType;
  f.size = size;
  f.scale = scale;
  return f;
}

fx::TableSpec BenchSpec(bool encrypted) {
  fx::TableSpec spec;
  spec.versionCode = 6;
  spec.description = "decode benchmark";
  // Only the encrypted table gets a password; the plain one leaves it unset.
  if (encrypted) spec.password = kPassword;
  spec.fields = {
      Field("Id", fx::type::kInteger, fx::subtype::kAutoInc),
      Field("Name", fx::type::kString, fx::subtype::kNone, 30),
      Field("Quantity", fx::type::kInteger),
      Field("Weight", fx::type::kFloat),
      Field("Price", fx::type::kFloat, fx::subtype::kMoney),
      Field("Ordered", fx::type::kDate),
      Field("Changed", fx::type::kTimeStamp),
      Field("Active", fx::type::kBoolean),
      Field("Serial", fx::type::kLargeInt),
      Field("Balance", fx::type::kBcd, fx::subtype::kNone, 20, 4),
      Field("Shelf", fx::type::kShort),
      Field("Notes", fx::type::kBlob, fx::subtype::kMemo),
  };
  return spec;
}

// Deterministic values (splitmix64), so every run loads the same table.
class RecordMaker {
 public:
  void Fill(std::int32_t i, std::vector<fx::FixtureValue>& values) {
    static constexpr std::array<const char*, 8> kCities = {"Lisboa", "Oslo",      "Tallinn", "Porto",
                                                           "Bergen", "Ljubljana", "Graz",    "Thessaloniki"};
    static const std::int32_t kFirstDay = fx::DayNumber(2001, 1, 1);
    const std::uint64_t r = Next();
    // The date falls within 9000 days from the first of January 2001, and the time within one day
    // in milliseconds.
    const auto day = kFirstDay + static_cast<std::int32_t>(r % 9000);
    const auto ms = static_cast<std::int32_t>((r >> 16) % fx::kMsPerDay);

    char name[40];
    // The widest name, "Customer 0999999 Thessaloniki", is 29 characters, so the 40-byte buffer
    // always fits.
    std::snprintf(name, sizeof name, "Customer %07d %s", i, kCities[(r >> 40) % kCities.size()]);
    char balance[48];
    // A sign, at most 11 integer digits and exactly four decimals, matching the Balance field's
    // scale of 4.
    std::snprintf(balance, sizeof balance, "%s%lld.%04u", (r & 1) ? "-" : "",
                  static_cast<long long>((r >> 8) % 100'000'000'000LL), static_cast<unsigned>((r >> 3) % 10'000));

    // Ids run from 1 to kRecords, one above the loop index.
    values[0] = std::int64_t{i + 1};
    values[1] = fx::TextValue(name);
    values[2] = static_cast<std::int64_t>(static_cast<std::int32_t>(r >> 32));
    // Records 7, 57, 107 and so on leave Weight null.
    values[3] = (i % 50 == 7) ? fx::NullValue() : fx::FixtureValue(static_cast<double>(r % 1'000'000) / 37.0);
    values[4] = static_cast<double>(r % 10'000'000) / 100.0;
    values[5] = fx::FixtureDate{day};
    values[6] = fx::FixtureTimeStamp{fx::TimeStampMs(day, ms)};
    values[7] = (r >> 20) % 3 == 0;
    // r >> 1 stays below 2^63, so Serial spans from -2^61 up to just under 3 * 2^61 without
    // overflow.
    values[8] = static_cast<std::int64_t>(r >> 1) - (std::int64_t{1} << 61);
    values[9] = fx::BcdValue(balance);
    values[10] = static_cast<std::int64_t>(static_cast<std::int16_t>(r >> 48));
    // The memo goes on records 0, 10, 20 and so on; the others leave it null.
    values[11] = (i % kMemoEvery == 0) ? MemoText(r) : fx::NullValue();
  }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // 200 to 499 bytes of text.
  static fx::FixtureValue MemoText(std::uint64_t r) {
    static const std::string kText = [] {
      std::string t;
      while (t.size() < 700) t += "Delivered on schedule; the customer asked for a second invoice copy. ";
      return t;
    }();
    // The start is below 97 and the length below 500, so start plus length stays under 596 and the
    // 700-character text always yields the full length.
    return fx::BlobValue(kText.substr(r % 97, 200 + (r >> 24) % 300));
  }

  std::uint64_t state_ = 0x7E55A1ull;
};

}  // namespace

TempFolder::TempFolder(const char* prefix) {
  // mkdtemp replaces the trailing XXXXXX in place, which needs the writable buffer of the string.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder from " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
  // left behind.
  fs::remove_all(path_, ec);
}

BenchTable WriteBenchTable(const fs::path& folder, bool encrypted) {
  const auto started = std::chrono::steady_clock::now();
  BenchTable table;
  table.dataPath = folder / (encrypted ? "encrypted.dat" : "plain.dat");
  table.blobPath = fx::TableWriter::BlobPathFor(table.dataPath);
  {
    fx::TableWriter writer(table.dataPath, BenchSpec(encrypted));
    RecordMaker maker;
    // One values vector is reused for every record; Fill overwrites all twelve slots each time.
    std::vector<fx::FixtureValue> values(writer.Spec().fields.size());
    for (std::int32_t i = 0; i < kRecords; ++i) {
      maker.Fill(i, values);
      writer.AppendRecord(values);
    }
    writer.Finish();
  }
  table.dataBytes = fs::file_size(table.dataPath);
  table.blobFileBytes = fs::file_size(table.blobPath);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "wrote %s: %d records, data file %.1f MB, blob file %.1f MB, in %.1f s\n",
               table.dataPath.c_str(), kRecords, static_cast<double>(table.dataBytes) / kMB,
               static_cast<double>(table.blobFileBytes) / kMB, took.count());
  return table;
}

}  // namespace tessaly::bench
