// The data grid as the window and the exports share it: display order, title sorting, the
// CR LF option, OEM text, field-name options at load, and the batch field list.
#include <gtest/gtest.h>

#include "app/field_list.h"
#include "model/code_page.h"
#include "model/table_document.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fx = fixture;
using testing::ScratchDir;

// Three records: (3, "b\r\nc", "\x82t\x82"), (1, "a", "x"), (2, Null, Null).
std::string WriteTable(const ScratchDir& dir) {
  // The table is written anew at this path on each call, so tests that call Load more than once
  // overwrite the same file in the scratch directory.
  const std::string path = (dir / "grid.dat").string();
  fx::TableSpec spec;
  // Nr is the only numeric field, which is why only the column showing it reads as right-aligned;
  // both string fields have size 10.
  spec.fields = {fx::MakeField("Nr", fx::type::kInteger),
                 fx::MakeField("Text", fx::type::kString, fx::subtype::kNone, 10),
                 fx::MakeField("Dos name", fx::type::kString, fx::subtype::kNone, 10)};
  fx::TableWriter writer(path, spec);
  // File order is 3, 1, 2, so sorted and file order differ; the CR LF pair and the 0x82 bytes of
  // this record are what the text-option tests read.
  writer.AppendRecord({std::int64_t{3}, fx::TextValue("b\r\nc"), fx::TextValue("\x82t\x82")});
  writer.AppendRecord({std::int64_t{1}, fx::TextValue("a"), fx::TextValue("x")});
  writer.AppendRecord({std::int64_t{2}, fx::NullValue(), fx::NullValue()});
  writer.Finish();
  return path;
}

class DataGridOptions : public ::testing::Test {
 protected:
  void Load(LoadOptions options = {}) {
    const auto error = document_.Load(WriteTable(dir_), options);
    ASSERT_FALSE(error) << *error;
  }
  // Row 0 is the title row, so data rows run from 1 to RowCount() - 1, one text per record in
  // display order.
  std::vector<std::string> Column(std::int32_t column) {
    std::vector<std::string> texts;
    for (std::int32_t row = 1; row < document_.Data().RowCount(); ++row)
      texts.push_back(document_.Data().CellText(column, row, true));
    return texts;
  }

  ScratchDir dir_;
  // locale_ is declared before document_, which is built from it, so it is constructed first.
  Locale locale_;
  TableDocument document_{locale_};
};

TEST_F(DataGridOptions, MovedColumnsKeepTitlesAndValuesTogether) {
  Load();
  DataGridModel& grid = document_.Data();
  // Moving display column 3 to position 1 shifts Nr and Text one to the right: the columns read
  // Dos name, Nr, Text, and row 2 is the second record, whose Nr is 1.
  grid.MoveColumn(3, 1);
  EXPECT_EQ(grid.CellText(1, 0, false), "Dos name");
  EXPECT_EQ(grid.CellText(2, 0, false), "Nr");
  EXPECT_EQ(grid.CellText(2, 2, false), "1");
  EXPECT_TRUE(grid.RightAligned(2, 1)) << "the numeric field moved to column 2";
  EXPECT_FALSE(grid.RightAligned(1, 1));
  EXPECT_EQ(grid.FieldNumberOfColumn(1), 3);
  grid.MoveColumn(0, 2);  // the record-number column never moves
  // Only columns 0 to 3 exist, so a target of 9 leaves column 1 still showing field 3.
  grid.MoveColumn(1, 9);
  EXPECT_EQ(grid.FieldNumberOfColumn(1), 3);
}

TEST_F(DataGridOptions, TitleClicksSortAscendingDescendingThenFileOrder) {
  Load();
  // Each click on column 1 steps one state: ascending, descending, back to file order (3, 1, 2),
  // then ascending again.
  const std::vector<std::vector<std::string>> expected = {
      {"1", "2", "3"}, {"3", "2", "1"}, {"3", "1", "2"}, {"1", "2", "3"}};
  for (const auto& order : expected) {
    document_.TitleClicked(1);
    EXPECT_EQ(Column(1), order) << "direction " << document_.SortDirection();
  }
  document_.TitleClicked(2);  // another field starts ascending; Null sorts first
  EXPECT_EQ(document_.SortDirection(), 1);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "a", "b\r\nc"}));
}

TEST_F(DataGridOptions, CrLfPairsAreReplacedOnceOrRemoved) {
  Load();
  struct Case {
    std::string replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"\r\n", "b\r\nc"}, {"", "bc"}, {std::string(1, '\0'), "bc"}, {" | ", "b | c"}, {"\r\n\r\n", "b\r\n\r\nc"}};
  for (const Case& c : cases) {
    document_.Data().SetTextOptions({false, true, c.replacement});
    EXPECT_EQ(document_.Data().CellText(2, 1, true), c.expected);
  }
  // Only the exact CR LF in the middle is replaced; the lone CR before it and the lone LF after it
  // stay.
  EXPECT_EQ(ReplaceCrLf("\r\r\n\n", "x"), "\rx\n");
}

TEST_F(DataGridOptions, OemTextIsShownAsAnsi) {
  LoadOptions options;
  options.oemCodePage = true;
  Load(options);
  // The CP437 byte 0x82 of field 3 shows as the ANSI byte 0xE9, while the number in column 1 is
  // untouched.
  document_.Data().SetTextOptions({true, false, "\r\n"});
  EXPECT_EQ(document_.Data().CellText(3, 1, false), "\xe9t\xe9");
  EXPECT_EQ(document_.Data().CellText(1, 1, false), "3");
}

TEST_F(DataGridOptions, FieldNameOptionsRenameForEveryView) {
  LoadOptions options;
  // The rename runs at load, so the title row of the data grid and the name cell of the structure
  // grid both show it.
  options.fieldName = [](const std::string& name) { return "F_" + name; };
  Load(options);
  EXPECT_EQ(document_.Data().CellText(3, 0, false), "F_Dos name");
  EXPECT_EQ(document_.Structure().CellText(1, 3, false), "F_Dos name");
}

TEST_F(DataGridOptions, FieldListNamesBecomeDisplayColumns) {
  Load();
  struct Case {
    const char* list;
    const char* colList;
    std::vector<std::string> unknown;
  };
  const Case cases[] = {
      {"nr;TEXT", "1;2;", {}}, {" text ; nr ", "2;1;", {}},  {"Dos name;nope;", "3;", {"nope"}},
      {";;", "", {}},          {"missing", "", {"missing"}},
  };
  for (const Case& c : cases) {
    const ConvertedFieldList converted = ConvertFieldList(c.list, document_.Structure(), document_.Data());
    EXPECT_EQ(converted.colList, c.colList) << c.list;
    EXPECT_EQ(converted.unknownNames, c.unknown) << c.list;
  }
  document_.Data().MoveColumn(3, 1);
  // After the move the list yields display columns: Dos name is now column 1 and Nr column 2.
  EXPECT_EQ(ConvertFieldList("dos name;nr", document_.Structure(), document_.Data()).colList, "1;2;");
}

TEST_F(DataGridOptions, SortValueNamesAFieldByNumberOrName) {
  Load();
  EXPECT_EQ(SortFieldOf("2", document_.Structure()), 2);
  EXPECT_EQ(SortFieldOf("TEXT", document_.Structure()), 2);
  // A field number past the last field, like an empty value, gives 0.
  EXPECT_EQ(SortFieldOf("9", document_.Structure()), 0);
  EXPECT_EQ(SortFieldOf("", document_.Structure()), 0);
}

}  // namespace
}  // namespace tessaly
