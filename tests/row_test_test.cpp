// The row test over a loaded table: field names through the data grid's display order,
// values from the record window, one compiled filter per expression, and the errors.
#include <gtest/gtest.h>

#include <vector>

#include "export/table_row_test.h"
#include "expr/expression_errors.h"
#include "model/table_document.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fx = fixture;
using testing::ScratchDir;

// Four people: (Anna, Paris, 42), (Bert, Rome, 35), (Cleo, Paris, 25), (Dirk, Null, 50).
std::string WriteTable(const ScratchDir& dir) {
  const std::string path = (dir / "people.dat").string();
  fx::TableSpec spec;
  // Five fields, with fixed lengths of 20 and 10 on the strings. "First Name" has a blank, so an
  // expression has to bracket it.
  spec.fields = {fx::MakeField("Name", fx::type::kString, fx::subtype::kNone, 20),
                 fx::MakeField("City", fx::type::kString, fx::subtype::kNone, 20),
                 fx::MakeField("Age", fx::type::kInteger), fx::MakeField("Born", fx::type::kDate),
                 fx::MakeField("First Name", fx::type::kString, fx::subtype::kNone, 10)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord(
      {fx::TextValue("Anna"), fx::TextValue("Paris"), std::int64_t{42}, fx::DateValue(1982, 3, 4), fx::TextValue("A")});
  writer.AppendRecord(
      {fx::TextValue("Bert"), fx::TextValue("Rome"), std::int64_t{35}, fx::DateValue(1989, 1, 2), fx::TextValue("B")});
  writer.AppendRecord(
      {fx::TextValue("Cleo"), fx::TextValue("Paris"), std::int64_t{25}, fx::DateValue(1999, 7, 8), fx::TextValue("C")});
  // Dirk's City, Born and First Name are null. He is the only row ISNULL(City) keeps, and
  // YEAR(Born) does not keep him.
  writer.AppendRecord({fx::TextValue("Dirk"), fx::NullValue(), std::int64_t{50}, fx::NullValue(), fx::NullValue()});
  writer.Finish();
  return path;
}

class TableRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Load returns an optional error text; when one is set, the test stops with that message.
    const auto error = document_.Load(WriteTable(dir_), {});
    ASSERT_FALSE(error) << *error;
  }
  // The 1-based rows the expression keeps.
  std::vector<std::int32_t> Kept(const std::string& expression) {
    // Each call makes a new row test and runs it on rows 1 to 4, so each case starts from a
    // freshly made test.
    const ExportHost::RowTest test = MakeTableRowTest(document_, locale_);
    std::vector<std::int32_t> rows;
    for (std::int32_t row = 1; row <= 4; ++row)
      if (test(row, expression)) rows.push_back(row);
    return rows;
  }

  ScratchDir dir_;
  Locale locale_;
  // Declared after locale_, so the locale it is built with already exists when members are
  // initialised in order.
  TableDocument document_{locale_};
};

TEST_F(TableRowTest, FieldsFollowTheDataGrid) {
  TableRecordFields fields(document_);
  ASSERT_EQ(fields.FieldCount(), 5);
  EXPECT_EQ(fields.FieldName(0), "Name");
  // FieldValue takes a 1-based row and a 0-based field: row 2, field 2 is Bert's age, 35.
  EXPECT_EQ(fields.FieldValue(2, 2), Variant::Integer(35));
  document_.Data().ResetColumnOrder();
  // After grid column 3 moves to position 1, field 0 is Age and field 1 is Name. Fields are read
  // in the grid's display order, not the table's.
  document_.Data().MoveColumn(3, 1);
  EXPECT_EQ(fields.FieldName(0), "Age");
  EXPECT_EQ(fields.FieldValue(2, 0), Variant::Integer(35));
  EXPECT_EQ(fields.FieldValue(2, 1), Variant::String("Bert"));
}

TEST_F(TableRowTest, ConditionsSelectRows) {
  // Each expression comes with the 1-based rows it must keep. A differently cased or misspelt
  // name, as in "city" or FirstName, keeps no row and does not throw. An empty expression keeps
  // every row.
  const struct {
    const char* expression;
    std::vector<std::int32_t> rows;
  } cases[] = {
      {"(City = \"Paris\") AND (Age > 30)", {1}},
      {"(City = \"Paris\") OR (Age > 40)", {1, 3, 4}},
      {"city = \"paris\"", {}},
      {"UPPER(City) = \"PARIS\"", {1, 3}},
      {"NOT (City = \"Paris\")", {2, 4}},
      {"YEAR(Born) > 1985", {2, 3}},
      {"ISNULL(City)", {4}},
      {"ISSTARTSWITH(\"B\", Name)", {2}},
      {"[First Name] = \"A\"", {1}},
      {"FirstName = \"B\"", {}},
      {"Age >= 35", {1, 2, 4}},
      {"", {1, 2, 3, 4}},
  };
  for (const auto& row : cases) EXPECT_EQ(Kept(row.expression), row.rows) << row.expression;
}

TEST_F(TableRowTest, RowZeroAndEmptyExpressionPass) {
  const ExportHost::RowTest test = MakeTableRowTest(document_, locale_);
  // Row 0 passes whatever the expression says; for row 1 an empty expression passes and a false
  // one does not.
  EXPECT_TRUE(test(0, "Age > 100"));
  EXPECT_TRUE(test(1, ""));
  EXPECT_FALSE(test(1, "Age > 100"));
}

TEST_F(TableRowTest, ErrorsReachTheCaller) {
  const ExportHost::RowTest test = MakeTableRowTest(document_, locale_);
  // An unbalanced parenthesis throws an ExpressionError, and comparing text with a number throws a
  // ConversionError.
  EXPECT_THROW(test(1, "(Age > 1"), ExpressionError);
  EXPECT_THROW(test(1, "City > 5"), ConversionError);
  // The same test goes on working for other expressions.
  EXPECT_TRUE(test(1, "Age = 42"));
}

TEST_F(TableRowTest, ExportHostUsesTheRowTest) {
  Settings settings;
  ExportHost host(document_, settings, locale_);
  // RowMatches answers through the test handed to SetRowTest.
  host.SetRowTest(MakeTableRowTest(document_, locale_));
  EXPECT_TRUE(host.RowMatches(1, "Name = \"Anna\""));
  EXPECT_FALSE(host.RowMatches(2, "Name = \"Anna\""));
}

}  // namespace
}  // namespace tessaly
