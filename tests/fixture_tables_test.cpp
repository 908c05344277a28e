// Every shared fixture table decodes to what its .expected.json says: header, field
// definitions, and every record (values, Nulls, states, blob bytes).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "reader/record_window.h"
#include "reader/table_reader.h"
#include "reader/reader_errors.h"
#include "tests/support/expected_values.h"
#include "tests/support/fixture_paths.h"

namespace tessaly {
namespace {

using nlohmann::json;
using testing::Latin1;

const char* const kTables[] = {"alltypes", "numbers", "latin7", "empty", "noblob", "crypt6", "badsig6",
                               "old0",     "old1",    "old2",   "old3",  "old4",   "old5"};

struct LoadedTable {
  json expected;
  std::unique_ptr<TableReader> reader = std::make_unique<TableReader>();
  RecordWindow page;
};

class FixtureTable : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = testing::SharedFixturesDir();
    if (!dir_) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
    std::ifstream in(*dir_ / (std::string(GetParam()) + ".expected.json"));
    table_.expected = json::parse(in);
  }

  std::string DataPath() const { return (*dir_ / (std::string(GetParam()) + ".dat")).string(); }

  // Loads every record whatever its state, the way the viewer does with all states chosen.
  void Load() {
    TableReader& reader = *table_.reader;
    reader.LoadRowStates = RowStates::All();
    reader.FileName = DataPath();
    const json& password = table_.expected["password"];
    reader.OnPassword = [&password, asked = 0]() mutable -> std::optional<std::string> {
      if (password.is_null() || asked++ > 0) return std::nullopt;
      return password.get<std::string>();
    };
    table_.page.Load(reader, reader.FileName);
  }

  std::optional<std::filesystem::path> dir_;
  LoadedTable table_;
};

// The fixtures name the error a table must raise by the class names of the program that
// wrote them.
constexpr const char* kFixtureSignatureErrorClass = "EVxIInvalidSignatureException";
constexpr const char* kFixturePasswordErrorClass = "EVxICryptException";

TEST_P(FixtureTable, OpensOrFailsAsExpected) {
  const json& error = table_.expected["error"];
  if (error.is_null()) {
    EXPECT_NO_THROW(Load());
    return;
  }
  try {
    Load();
    FAIL() << "expected " << error["class"];
  } catch (const SignatureError& e) {
    EXPECT_EQ(error["class"], kFixtureSignatureErrorClass);
    EXPECT_EQ(error["message"], e.what());
  } catch (const PasswordError& e) {
    EXPECT_EQ(error["class"], kFixturePasswordErrorClass);
    EXPECT_EQ(error["message"], e.what());
  }
}

TEST_P(FixtureTable, HeaderDecodes) {
  if (!table_.expected["error"].is_null()) GTEST_SKIP() << "opening fails by design";
  Load();
  const TableHeader h = table_.reader->GetHeader();
  const json& x = table_.expected["header"];
  EXPECT_EQ(table_.reader->VersionText(), table_.expected["version_text"]);
  EXPECT_EQ(h.Version, x["version"]);
  EXPECT_EQ(testing::HexBytes(h.Signature), x["signature"]);
  EXPECT_EQ(h.NextFreeRecord, x["next_free_record"]);
  EXPECT_EQ(h.NextEndRecord, x["next_end_record"]);
  EXPECT_EQ(h.LastRecordID, x["last_record_id"]);
  EXPECT_EQ(h.LastAutoInc, x["last_auto_inc"]);
  EXPECT_EQ(h.RecordCount, x["record_count"]);
  EXPECT_EQ(h.RecordSize, x["record_size"]);
  EXPECT_EQ(h.FieldCount, x["field_count"]);
  EXPECT_EQ(h.BlobFieldCount, x["blob_field_count"]);
  EXPECT_EQ(h.BlobBlockSize, x["blob_block_size"]);
  EXPECT_EQ(h.LastBlobSignature, x["last_blob_signature"]);
  EXPECT_EQ(h.IndexPageSize, x["index_page_size"]);
  EXPECT_DOUBLE_EQ(h.LastUpdated, x["last_updated"].get<double>());
  EXPECT_EQ(h.Description, Latin1(x["description"]));
  EXPECT_EQ(h.Encrypted != 0, x["encrypted"].get<bool>());
  EXPECT_EQ(testing::HexBytes(h.Digest), x["digest"]);
  EXPECT_EQ(h.LocaleID, x["locale_id"]);
  EXPECT_EQ(h.UserMajor, x["user_major"]);
  EXPECT_EQ(h.UserMinor, x["user_minor"]);
}

TEST_P(FixtureTable, FieldDefinitionsDecode) {
  if (!table_.expected["error"].is_null()) GTEST_SKIP() << "opening fails by design";
  Load();
  const json& fields = table_.expected["fields"];
  ASSERT_EQ(table_.reader->FieldDefs().size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    const FieldDefinition& d = table_.reader->FieldDefs()[i];
    const json& x = fields[i];
    EXPECT_EQ(d.Name, Latin1(x["name"]));
    EXPECT_EQ(d.Description, Latin1(x["description"]));
    EXPECT_EQ(d.FieldType, x["type_code"]);
    EXPECT_EQ(d.SubType, x["subtype"]);
    EXPECT_EQ(d.Size, x["size"]);
    EXPECT_EQ(d.Scale, x["scale"]);
    EXPECT_EQ(d.Decimals, x["decimals"]);
    EXPECT_EQ(d.DataSize, x["data_size"]);
    EXPECT_EQ(d.Offset, x["offset"]);
    EXPECT_EQ(d.Compression, x["compression_level"]);
    EXPECT_EQ(d.DefaultValue, Latin1(x["default"]));
    EXPECT_EQ(d.MinValue, Latin1(x["minimum"]));
    EXPECT_EQ(d.MaxValue, Latin1(x["maximum"]));
    EXPECT_EQ(FieldTypeName(d.FieldType, SubtypePosition(d.SubType)), x["type"]);
  }
}

TEST_P(FixtureTable, EveryRecordDecodes) {
  if (!table_.expected["error"].is_null()) GTEST_SKIP() << "opening fails by design";
  Load();
  const json& records = table_.expected["records"];
  const RowStore& rows = table_.page.Rows;
  ASSERT_EQ(rows.Count(), static_cast<std::int32_t>(records.size()));
  const auto& defs = table_.reader->FieldDefs();
  for (std::size_t r = 0; r < records.size(); ++r) {
    const auto row = static_cast<std::int32_t>(r);
    EXPECT_EQ(testing::StatusName(rows.Row(row).Status), records[r]["state"]) << "record " << r;
    const json& values = records[r]["values"];
    ASSERT_EQ(values.size(), defs.size());
    for (std::size_t f = 0; f < defs.size(); ++f) {
      SCOPED_TRACE("record " + std::to_string(r) + ", field " + std::to_string(f) + " (" + defs[f].Name + ")");
      testing::ExpectValue(defs[f].FieldType, rows.GetCellValue(static_cast<std::int32_t>(f), row), values[f]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, FixtureTable, ::testing::ValuesIn(kTables),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace tessaly
