// Every shared fixture table decodes to what its .expected.json says: header, field
// definitions, and every record (values, Nulls, states, blob bytes).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "reader/reader_errors.h"
#include "reader/record_window.h"
#include "reader/table_reader.h"
#include "tests/support/expected_values.h"
#include "tests/support/fixture_paths.h"

namespace tessaly {
namespace {

using nlohmann::json;
using testing::Latin1;

// Each name stands for a <name>.dat table and a <name>.expected.json description in the shared
// fixtures folder. Every TEST_P below runs once per name.
const char* const kTables[] = {"alltypes", "numbers", "latin7", "empty", "noblob", "crypt6", "badsig6",
                               "old0",     "old1",    "old2",   "old3",  "old4",   "old5"};

// The parsed expectations, the reader and the record window filled through it. Load sets up the
// reader before the window reads with it.
struct LoadedTable {
  json expected;
  std::unique_ptr<TableReader> reader = std::make_unique<TableReader>();
  RecordWindow page;
};

class FixtureTable : public ::testing::TestWithParam<const char*> {
 protected:
  // Skips the test when the fixtures folder cannot be found. Otherwise it parses the expectations
  // before the body runs, so every test can consult them.
  void SetUp() override {
    dir_ = testing::SharedFixturesDir();
    if (!dir_) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
    std::ifstream in(*dir_ / (std::string(GetParam()) + ".expected.json"));
    table_.expected = json::parse(in);
  }

  // Joins the folder with the table name and the .dat extension.
  std::string DataPath() const { return (*dir_ / (std::string(GetParam()) + ".dat")).string(); }

  // Loads every record whatever its state, the way the viewer does with all states chosen.
  void Load() {
    TableReader& reader = *table_.reader;
    // Loads all row states, so deleted and other non-active records also appear and can be checked
    // against the JSON.
    reader.loadRowStates = RowStates::All();
    reader.fileName = DataPath();
    const json& password = table_.expected["password"];
    // Hands out the password once. A second request, or a JSON password of null, gets nullopt, so
    // a rejected password is not offered again. The counter is captured by value in the mutable
    // lambda, and the password by reference into expectations that outlive the load.
    reader.onPassword = [&password, asked = 0]() mutable -> std::optional<std::string> {
      if (password.is_null() || asked++ > 0) return std::nullopt;
      return password.get<std::string>();
    };
    // Errors in opening come out of this call as exceptions, which OpensOrFailsAsExpected checks.
    table_.page.Load(reader, reader.fileName);
  }

  // Empty when no fixtures folder was found; SetUp then skips before anything dereferences it.
  std::optional<std::filesystem::path> dir_;
  LoadedTable table_;
};

// The fixtures name the error a table must raise by the class names of the program that
// wrote them.
constexpr const char* kFixtureSignatureErrorClass = "EVxIInvalidSignatureException";
constexpr const char* kFixturePasswordErrorClass = "EVxICryptException";

// A null "error" entry means the table must load. Otherwise loading must throw, and both the
// mapped class name and the message must match. An exception of any other type escapes the catch
// clauses and fails the test as uncaught.
TEST_P(FixtureTable, OpensOrFailsAsExpected) {
  const json& error = table_.expected["error"];
  if (error.is_null()) {
    EXPECT_NO_THROW(Load());
    return;
  }
  try {
    Load();
    // Reached only when Load returned although an error was expected.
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
  // Tables whose expectations name an error have no header to compare.
  if (!table_.expected["error"].is_null()) GTEST_SKIP() << "opening fails by design";
  Load();
  const TableHeader h = table_.reader->GetHeader();
  const json& x = table_.expected["header"];
  EXPECT_EQ(table_.reader->VersionText(), table_.expected["version_text"]);
  EXPECT_EQ(h.version, x["version"]);
  // The signature bytes are compared as hex text, the form the JSON stores them in.
  EXPECT_EQ(testing::HexBytes(h.signature), x["signature"]);
  EXPECT_EQ(h.nextFreeRecord, x["next_free_record"]);
  EXPECT_EQ(h.nextEndRecord, x["next_end_record"]);
  EXPECT_EQ(h.lastRecordId, x["last_record_id"]);
  EXPECT_EQ(h.lastAutoInc, x["last_auto_inc"]);
  EXPECT_EQ(h.recordCount, x["record_count"]);
  EXPECT_EQ(h.recordSize, x["record_size"]);
  EXPECT_EQ(h.fieldCount, x["field_count"]);
  EXPECT_EQ(h.blobFieldCount, x["blob_field_count"]);
  EXPECT_EQ(h.blobBlockSize, x["blob_block_size"]);
  EXPECT_EQ(h.lastBlobSignature, x["last_blob_signature"]);
  EXPECT_EQ(h.indexPageSize, x["index_page_size"]);
  // The last-updated double is compared with a small tolerance rather than exactly.
  EXPECT_DOUBLE_EQ(h.lastUpdated, x["last_updated"].get<double>());
  EXPECT_EQ(h.description, Latin1(x["description"]));
  // Any non-zero encrypted byte counts as true.
  EXPECT_EQ(h.encrypted != 0, x["encrypted"].get<bool>());
  EXPECT_EQ(testing::HexBytes(h.digest), x["digest"]);
  EXPECT_EQ(h.localeId, x["locale_id"]);
  EXPECT_EQ(h.userMajor, x["user_major"]);
  EXPECT_EQ(h.userMinor, x["user_minor"]);
}

TEST_P(FixtureTable, FieldDefinitionsDecode) {
  if (!table_.expected["error"].is_null()) GTEST_SKIP() << "opening fails by design";
  Load();
  const json& fields = table_.expected["fields"];
  // ASSERT stops the test on a count mismatch, before the loop could index past the shorter list.
  ASSERT_EQ(table_.reader->FieldDefs().size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    const FieldDefinition& d = table_.reader->FieldDefs()[i];
    const json& x = fields[i];
    EXPECT_EQ(d.name, Latin1(x["name"]));
    EXPECT_EQ(d.description, Latin1(x["description"]));
    EXPECT_EQ(d.fieldType, x["type_code"]);
    EXPECT_EQ(d.subType, x["subtype"]);
    EXPECT_EQ(d.size, x["size"]);
    EXPECT_EQ(d.scale, x["scale"]);
    EXPECT_EQ(d.decimals, x["decimals"]);
    EXPECT_EQ(d.dataSize, x["data_size"]);
    EXPECT_EQ(d.offset, x["offset"]);
    EXPECT_EQ(d.compression, x["compression_level"]);
    EXPECT_EQ(d.defaultValue, Latin1(x["default"]));
    EXPECT_EQ(d.minValue, Latin1(x["minimum"]));
    EXPECT_EQ(d.maxValue, Latin1(x["maximum"]));
    // The type name is derived from the type code and the position of the subtype, and must equal
    // the JSON's "type" text.
    EXPECT_EQ(FieldTypeName(d.fieldType, SubtypePosition(d.subType)), x["type"]);
  }
}

TEST_P(FixtureTable, EveryRecordDecodes) {
  if (!table_.expected["error"].is_null()) GTEST_SKIP() << "opening fails by design";
  Load();
  const json& records = table_.expected["records"];
  const RowStore& rows = table_.page.rows;
  // Because every state was loaded, the window must hold exactly as many rows as the JSON lists
  // records.
  ASSERT_EQ(rows.Count(), static_cast<std::int32_t>(records.size()));
  const auto& defs = table_.reader->FieldDefs();
  for (std::size_t r = 0; r < records.size(); ++r) {
    const auto row = static_cast<std::int32_t>(r);
    // The state is compared by name, as the JSON gives it.
    EXPECT_EQ(testing::StatusName(rows.Row(row).state), records[r]["state"]) << "record " << r;
    const json& values = records[r]["values"];
    // Each record must list one value per field definition; otherwise indexing by field below
    // would run off the end.
    ASSERT_EQ(values.size(), defs.size());
    for (std::size_t f = 0; f < defs.size(); ++f) {
      SCOPED_TRACE("record " + std::to_string(r) + ", field " + std::to_string(f) + " (" + defs[f].name + ")");
      // The field type decides how the cell value is compared to its JSON form, including Null
      // values and blob bytes.
      testing::ExpectValue(defs[f].fieldType, rows.GetCellValue(static_cast<std::int32_t>(f), row), values[f]);
    }
  }
}

// The test names use the table names, so a failure names its fixture.
INSTANTIATE_TEST_SUITE_P(Shared, FixtureTable, ::testing::ValuesIn(kTables),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace tessaly
