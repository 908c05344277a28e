// The General Information and Table Structure pages of every shared fixture table show
// the texts its .expected.json lists, and the Data Grid shows its records.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "model/general_information.h"
#include "model/table_document.h"
#include "model/table_structure.h"
#include "tests/support/expected_values.h"
#include "tests/support/fixture_paths.h"

namespace tessaly {
namespace {

using nlohmann::json;
using testing::Latin1;

const char* const kTables[] = {"alltypes", "numbers", "latin7", "empty", "noblob", "crypt6",
                               "old0",     "old1",    "old2",   "old3",  "old4",   "old5"};

// "1999-12-31T23:59:58.000" in the default (US) locale: "12/31/1999 11:59:58 PM"; midnight
// shows the date alone.
std::string UsDateTimeFromIso(const std::string& iso) {
  // Reads the fixed positions of "YYYY-MM-DDTHH:MM:SS" and ignores any fraction of a second.
  const int year = std::stoi(iso.substr(0, 4)), month = std::stoi(iso.substr(5, 2)), day = std::stoi(iso.substr(8, 2));
  const int hour = std::stoi(iso.substr(11, 2)), minute = std::stoi(iso.substr(14, 2)),
            second = std::stoi(iso.substr(17, 2));
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
  std::string out = text;
  if (hour != 0 || minute != 0 || second != 0) {
    // Converts to the 12-hour clock: hour 0 gives 12 AM, 12 gives 12 PM, and 23 gives 11 PM, so
    // "1999-12-31T23:59:58" becomes "12/31/1999 11:59:58 PM".
    std::snprintf(text, sizeof text, " %02d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, minute, second,
                  hour < 12 ? "AM" : "PM");
    out += text;
  }
  return out;
}

class FixturePages : public ::testing::TestWithParam<const char*> {
 protected:
  // Rows of every state are requested, so the Data Grid's row count can be compared with every
  // record the expected file lists.
  void SetUp() override {
    const auto dir = testing::SharedFixturesDir();
    if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
    std::ifstream in(*dir / (std::string(GetParam()) + ".expected.json"));
    expected_ = json::parse(in);
    LoadOptions options;
    options.states = RowStates::All();
    // A non-null "password" in the expected file is given as if from the command line, which the
    // enciphered tables need.
    if (!expected_["password"].is_null()) options.passwords.commandLine = expected_["password"];
    const auto error = document_.Load((*dir / (std::string(GetParam()) + ".dat")).string(), options);
    // Load returns a message only when it fails.
    ASSERT_FALSE(error.has_value()) << *error;
  }

  Locale locale_;
  TableDocument document_{locale_};
  json expected_;
};

TEST_P(FixturePages, GeneralInformationShowsTheHeader) {
  const TextGridModel& grid = document_.General();
  // 21 rows: the heading row, the 19 labelled rows of general_labels::kRows, and the load time
  // row.
  ASSERT_EQ(grid.RowCount(), 21);
  EXPECT_EQ(grid.CellText(0, 0, false), "Name");
  EXPECT_EQ(grid.CellText(1, 0, false), "Value");
  for (std::int32_t row = 1; row <= 19; ++row) {
    const std::string label = general_labels::kRows[row - 1];
    SCOPED_TRACE(label);
    EXPECT_EQ(grid.CellText(0, row, false), label);
    const json& value = expected_["general"][label];
    // The expected "Last updated" is either an object with an "iso" text, shown in US form, or a
    // string, which means the cell must be empty.
    if (label == "Last updated") {
      const std::string text = value.is_string() ? "" : UsDateTimeFromIso(value["iso"]);
      EXPECT_EQ(grid.CellText(1, row, false), text);
    } else if (!value.is_null()) {
      // A null expected value leaves that row's value unchecked.
      EXPECT_EQ(grid.CellText(1, row, false), Latin1(value));
    }
  }
  EXPECT_EQ(grid.CellText(0, 20, false), "Load time");
  // The page shows one more than the measured load time, so a 0 ms load reads "1 msec".
  EXPECT_EQ(grid.CellText(1, 20, false), std::to_string(document_.LoadMilliseconds() + 1) + " msec");
}

TEST_P(FixturePages, TableStructureListsTheFields) {
  const TextGridModel& grid = document_.Structure();
  const json& fields = expected_["fields"];
  // One heading row plus one row per field.
  ASSERT_EQ(grid.RowCount(), static_cast<std::int32_t>(fields.size()) + 1);
  EXPECT_EQ(grid.CellText(1, 0, false), "FieldName");
  EXPECT_EQ(grid.CellText(9, 0, false), "Description");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto row = static_cast<std::int32_t>(i + 1);
    const json& x = fields[i];
    SCOPED_TRACE("field " + std::to_string(row));
    EXPECT_EQ(grid.CellText(0, row, false), std::to_string(row));
    EXPECT_EQ(grid.CellText(1, row, false), Latin1(x["name"]));
    EXPECT_EQ(grid.CellText(2, row, false), x["type"]);
    EXPECT_EQ(grid.CellText(3, row, false), x["length"]);
    EXPECT_EQ(grid.CellText(4, row, false), x["required"]);
    EXPECT_EQ(grid.CellText(5, row, false), x["compression"]);
    EXPECT_EQ(grid.CellText(6, row, false), Latin1(x["default"]));
    EXPECT_EQ(grid.CellText(7, row, false), Latin1(x["minimum"]));
    EXPECT_EQ(grid.CellText(8, row, false), Latin1(x["maximum"]));
    EXPECT_EQ(grid.CellText(9, row, false), Latin1(x["description"]));
  }
  // Only the first field row is checked for alignment: the length column is right-aligned and the
  // type column is not.
  EXPECT_TRUE(grid.RightAligned(3, 1));
  EXPECT_FALSE(grid.RightAligned(2, 1));
  EXPECT_EQ(grid.ColWidth(5), 100);
}

TEST_P(FixturePages, DataGridHasOneRowPerRecord) {
  const DataGridModel& grid = document_.Data();
  const auto records = static_cast<std::int32_t>(expected_["records"].size());
  // An empty table still shows one blank data row under the heading, so zero records give two
  // rows.
  EXPECT_EQ(grid.RowCount(), std::max(records, 1) + 1);
  EXPECT_EQ(grid.ColCount(), static_cast<std::int32_t>(expected_["fields"].size()) + 1);
  EXPECT_EQ(grid.CellText(1, 0, false), Latin1(expected_["fields"][0]["name"]));
  if (records > 0) {
    // Row 0 is the heading, so the last record sits in row `records`, and column 0 shows its
    // 1-based number.
    EXPECT_EQ(grid.CellText(0, records, false), std::to_string(records));
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, FixturePages, ::testing::ValuesIn(kTables),
                         [](const auto& p) { return std::string(p.param); });

TEST(GeneralInformation, TextsOfSingleValues) {
  const std::uint8_t bytes[] = {0x8A, 0x0B, 0x00, 0xFF};
  EXPECT_EQ(HexText(bytes, 4), "0x8A0B00FF");
  EXPECT_EQ(LocaleText(0), "ANSI Standard");
  EXPECT_EQ(LocaleText(0x0407), "German");  // only the low byte counts
  EXPECT_EQ(LocaleText(0x09), "English");
  EXPECT_EQ(LocaleText(0xFE), "unknown");
}

TEST(TableStructure, LengthAndCompressionTexts) {
  FieldDefinition bcd;
  bcd.size = 10;
  bcd.scale = 2;
  // The scale is added in parentheses only when it is not zero.
  EXPECT_EQ(LengthText(bcd), "10(2)");
  bcd.scale = 0;
  EXPECT_EQ(LengthText(bcd), "10");
  EXPECT_EQ(CompressionText(0), "");
  // Only levels 1, 6 and 9 carry a note; level 0 gives empty text, and other levels give the bare
  // number.
  EXPECT_EQ(CompressionText(1), "1 (best speed)");
  EXPECT_EQ(CompressionText(3), "3");
  EXPECT_EQ(CompressionText(6), "6 (default)");
  EXPECT_EQ(CompressionText(9), "9 (best size)");
}

}  // namespace
}  // namespace tessaly
