// The row store: cells, counts, sorting and rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reader/reader_errors.h"
#include "reader/row_store.h"
#include "reader/stream.h"

namespace tessaly {
namespace {

constexpr auto kLeft = CellAlignment::Left;

// Stores the value as a left-aligned String cell with format index 0, for tests where only the
// value and its position matter.
void Put(RowStore& cells, std::int32_t column, std::int32_t row, const Variant& value) {
  cells.SetCell(column, row, CellKind::String, 0, kLeft, value);
}

// ---------------------------------------------------------------------------------------
// Storing cells

TEST(RowStore, NullAndEmptyValuesAndNegativeColumnsCreateNothing) {
  RowStore cells;
  // A Null value and a default-constructed Variant are both rejected, and so is column -1. No row
  // is created even for row 4, so both counts stay 0.
  Put(cells, 2, 4, Variant::Null());
  Put(cells, 2, 4, Variant());
  Put(cells, -1, 4, Variant::Integer(1));
  EXPECT_EQ(cells.Count(), 0);
  EXPECT_EQ(cells.colCount, 0);
  EXPECT_EQ(cells.rowCount, 0);
  EXPECT_FALSE(cells.GetCell(2, 4).has_value());
  // An absent cell is empty through GetCell, and a Null variant through GetCellValue; neither read
  // is an error.
  EXPECT_EQ(cells.GetCellValue(2, 4).Kind(), VariantKind::Null);
}

TEST(RowStore, CountsFollowTheHighestCellWhileTracking) {
  RowStore cells;
  Put(cells, 3, 1, Variant::Integer(1));
  // Counts are one past the highest index seen: column 3 gives colCount 4 and row 5 gives rowCount
  // 6. Rows 0 to 5 all exist, so Count is 6 although only two cells hold values.
  Put(cells, 0, 5, Variant::Integer(2));
  EXPECT_EQ(cells.colCount, 4);
  EXPECT_EQ(cells.rowCount, 6);
  EXPECT_EQ(cells.Count(), 6);
  // Each row created on the way to row 5 gets its own position as its index.
  for (std::int32_t r = 0; r < 6; ++r) EXPECT_EQ(cells.Row(r).index, r);
  EXPECT_FALSE(cells.HasCell(0, 1)) << "rows made on the way have empty slots";
  // A column or row beyond the store reads as Null, not as an error.
  EXPECT_EQ(cells.GetCellValue(99, 1).Kind(), VariantKind::Null);
  EXPECT_EQ(cells.GetCellValue(0, 99).Kind(), VariantKind::Null);
}

TEST(RowStore, WithoutTrackingCountsStayButCellsAreStored) {
  RowStore cells;
  // With tracking off, colCount and rowCount keep the 2 and 3 set by hand even though the cell
  // lies beyond them. The store still grows rows 0..9, so Count is 10.
  cells.tracking = false;
  cells.colCount = 2;
  cells.rowCount = 3;
  Put(cells, 5, 9, Variant::String("x"));
  EXPECT_EQ(cells.colCount, 2);
  EXPECT_EQ(cells.rowCount, 3);
  EXPECT_EQ(cells.Count(), 10);
  EXPECT_EQ(cells.GetCellValue(5, 9).AsString(), "x");
}

TEST(RowStore, CellKeepsValueKindCellTypeAlignmentAndFormatIndex) {
  RowStore cells;
  // Edge values of each variant kind: the largest uint64, a negative currency and date-time, both
  // booleans, and an empty string, which is still stored unlike Null. The string with a NUL inside
  // is built with an explicit length of 3 so the NUL is kept.
  const Variant values[] = {Variant::Integer(-7),         Variant::Unsigned(std::numeric_limits<std::uint64_t>::max()),
                            Variant::Double(-0.25),       Variant::Currency(-12345),
                            Variant::DateTime(-693594.5), Variant::Boolean(true),
                            Variant::Boolean(false),      Variant::String(std::string("a\0b", 3)),
                            Variant::String("")};
  // The cell kind is independent of the value's kind, such as an unsigned value with kind Time;
  // the store keeps whatever pairing it is given.
  const CellKind types[] = {CellKind::Integer, CellKind::Time, CellKind::Decimal, CellKind::Decimal, CellKind::DateTime,
                            CellKind::Boolean, CellKind::Date, CellKind::Memo,    CellKind::String};
  const CellAlignment alignments[] = {CellAlignment::Right, CellAlignment::Centre, CellAlignment::Left};
  // Column i gets format index i*3 (0, 3, ... 24) and an alignment cycling Right, Centre, Left, so
  // neighbouring cells differ in every field.
  for (std::int32_t i = 0; i < 9; ++i) cells.SetCell(i, 0, types[i], i * 3, alignments[i % 3], values[i]);
  for (std::int32_t i = 0; i < 9; ++i) {
    const std::optional<Cell> cell = cells.GetCell(i, 0);
    ASSERT_TRUE(cell.has_value()) << i;
    EXPECT_EQ(cell->value, values[i]) << i;
    EXPECT_EQ(cell->kind, types[i]) << i;
    EXPECT_EQ(cell->alignment, alignments[i % 3]) << i;
    EXPECT_EQ(cell->formatIndex, i * 3) << i;
  }
}

TEST(RowStore, OverwritingReplacesEverythingButNullLeavesTheCell) {
  RowStore cells;
  cells.SetCell(1, 1, CellKind::String, 4, CellAlignment::Left, Variant::String("first"));
  // The second write to (1,1) must replace the kind, alignment and format index too, so format
  // index 4 has to become 0.
  cells.SetCell(1, 1, CellKind::Integer, 0, CellAlignment::Right, Variant::Integer(5));
  std::optional<Cell> cell = cells.GetCell(1, 1);
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(cell->value, Variant::Integer(5));
  EXPECT_EQ(cell->kind, CellKind::Integer);
  EXPECT_EQ(cell->alignment, CellAlignment::Right);
  EXPECT_EQ(cell->formatIndex, 0) << "a stale format index survived the overwrite";

  // A longer string replacing a shorter one must be stored whole.
  cells.SetCell(1, 1, CellKind::String, 0, kLeft, Variant::String("a much longer second text"));
  EXPECT_EQ(cells.GetCellValue(1, 1).AsString(), "a much longer second text");
  // A Null value is ignored here just as on an empty store, so it cannot clear a cell, and the
  // long text stays.
  cells.SetCell(1, 1, CellKind::Empty, 0, kLeft, Variant::Null());
  EXPECT_EQ(cells.GetCellValue(1, 1).AsString(), "a much longer second text");
}

TEST(RowStore, DeleteRowRemovesOneRowAndItsCells) {
  RowStore cells;
  // Rows 0..2 hold "a", "b" and "c" in column 0. Row 2 also gets an Integer in column 1 with
  // format index 9.
  for (std::int32_t r = 0; r < 3; ++r) Put(cells, 0, r, Variant::String(std::string(1, static_cast<char>('a' + r))));
  cells.SetCell(1, 2, CellKind::Integer, 9, kLeft, Variant::Integer(2));
  // Deleting row 1 shifts row 2 up to position 1. It keeps index 2, so a row's index need not
  // equal its position.
  cells.DeleteRow(1);
  ASSERT_EQ(cells.Count(), 2);
  EXPECT_EQ(cells.GetCellValue(0, 0).AsString(), "a");
  EXPECT_EQ(cells.GetCellValue(0, 1).AsString(), "c");
  EXPECT_EQ(cells.Row(1).index, 2);
  EXPECT_EQ(cells.GetCell(1, 1)->formatIndex, 9) << "the format index must move with its row";
  // Positions past the end and negative ones are ignored, and nothing is removed.
  cells.DeleteRow(5);
  cells.DeleteRow(-1);
  EXPECT_EQ(cells.Count(), 2);
}

TEST(RowStore, RowsAddedAfterADeleteGetFreshCells) {
  RowStore cells;
  Put(cells, 0, 0, Variant::String("a"));
  Put(cells, 0, 1, Variant::String("b"));
  cells.DeleteRow(1);
  // EnsureRow(1) recreates position 1 after the delete; the row must come with empty slots and not
  // show the cell "b" had.
  cells.EnsureRow(1);
  EXPECT_FALSE(cells.HasCell(0, 1)) << "the new row shows the deleted row's cell";
}

TEST(RowStore, ClearForgetsRowsCellsAndCounts) {
  RowStore cells;
  // lastColumn and lastRow are set directly so the test can see Clear reset them too.
  cells.lastColumn = 4;
  cells.lastRow = 8;
  cells.SetCell(2, 3, CellKind::String, 5, kLeft, Variant::String("x"));
  cells.Clear();
  EXPECT_EQ(cells.Count(), 0);
  EXPECT_EQ(cells.colCount, 0);
  EXPECT_EQ(cells.rowCount, 0);
  EXPECT_EQ(cells.lastColumn, 0);
  EXPECT_EQ(cells.lastRow, 0);
  // After Clear, a recreated row must hold no cells, and a new cell must not pick up the old
  // format index 5.
  cells.EnsureRow(3);
  EXPECT_FALSE(cells.HasCell(2, 3));
  cells.SetCell(2, 3, CellKind::String, 0, kLeft, Variant::String("y"));
  EXPECT_EQ(cells.GetCell(2, 3)->formatIndex, 0);
}

// ---------------------------------------------------------------------------------------
// Sorting

// A store whose column 0 holds the given values (nullopt: no cell) and column 1 the row's
// creation number, so the order after a sort can be read back.
class SortFixture : public ::testing::Test {
 protected:
  // Row r gets the value in column 0 unless it is nullopt, and always Integer r in column 1. Every
  // row therefore exists, and its creation number can be read back after a sort.
  void Fill(const std::vector<std::optional<Variant>>& values) {
    for (std::size_t r = 0; r < values.size(); ++r) {
      const auto row = static_cast<std::int32_t>(r);
      if (values[r]) cells_.SetCell(0, row, CellKind::String, 0, kLeft, *values[r]);
      cells_.SetCell(1, row, CellKind::Integer, 0, kLeft, Variant::Integer(row));
    }
  }
  // Reads column 1 of each row in the current order, giving the creation numbers as the rows now
  // stand.
  std::vector<std::int64_t> RowOrder() const {
    std::vector<std::int64_t> order;
    for (std::int32_t r = 0; r < cells_.Count(); ++r) order.push_back(cells_.GetCellValue(1, r).AsInteger());
    return order;
  }
  RowStore cells_;
};

using Ids = std::vector<std::int64_t>;

TEST_F(SortFixture, MissingCellsComeFirstAscendingAndLastDescending) {
  Fill({Variant::Integer(3), std::nullopt, Variant::Integer(1), std::nullopt, Variant::Integer(2)});
  // Ascending: the two rows without a cell in column 0 come first, then 1, 2 and 3 from rows 2, 4
  // and 0. The order between the two empty rows is not checked.
  cells_.SortByColumn(0, false);
  const Ids ascending = RowOrder();
  EXPECT_EQ((Ids{ascending[2], ascending[3], ascending[4]}), (Ids{2, 4, 0}));
  EXPECT_FALSE(cells_.HasCell(0, 0));
  EXPECT_FALSE(cells_.HasCell(0, 1));

  // Descending reverses it: 3, 2 and 1 from rows 0, 4 and 2, then the two empty rows at positions
  // 3 and 4.
  cells_.SortByColumn(0, true);
  const Ids descending = RowOrder();
  EXPECT_EQ((Ids{descending[0], descending[1], descending[2]}), (Ids{0, 4, 2}));
  EXPECT_FALSE(cells_.HasCell(0, 3));
  EXPECT_FALSE(cells_.HasCell(0, 4));
}

TEST_F(SortFixture, NumbersCompareNumericallyAndComeBeforeStrings) {
  Fill({Variant::Integer(10), Variant::String("9"), Variant::Double(2.5), Variant::String("10"),
        Variant::Currency(30000), Variant::Integer(9)});
  cells_.SortByColumn(0, false);
  // 2.5, 3 (currency), 9, 10, then the strings byte-wise: "10" before "9".
  EXPECT_EQ(RowOrder(), (Ids{2, 4, 5, 0, 3, 1}));
}

TEST_F(SortFixture, SixtyFourBitValuesKeepTheirOrder) {
  // Neighbours that a comparison through doubles could not tell apart.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Ascending gives kMin (row 4), kMin+1 (row 1), 2^53 (row 5), 2^53+1 (row 2), kMax-1 (row 3) and
  // kMax (row 0). 2^53 and 2^53+1 round to the same double.
  Fill({Variant::Integer(kMax), Variant::Integer(kMin + 1), Variant::Integer((std::int64_t{1} << 53) + 1),
        Variant::Integer(kMax - 1), Variant::Integer(kMin), Variant::Integer(std::int64_t{1} << 53)});
  cells_.SortByColumn(0, false);
  EXPECT_EQ(RowOrder(), (Ids{4, 1, 5, 2, 3, 0}));
}

TEST_F(SortFixture, UnsignedSixtyFourBitValuesKeepTheirOrder) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  Fill({Variant::Unsigned(kMax - 1), Variant::Unsigned(kMax), Variant::Unsigned(std::uint64_t{1} << 63),
        Variant::Unsigned(0)});
  // Descending gives max (row 1), max-1 (row 0), 2^63 (row 2) and 0 (row 3). 2^63 does not fit in
  // int64, so these must be compared as unsigned values.
  cells_.SortByColumn(0, true);
  EXPECT_EQ(RowOrder(), (Ids{1, 0, 2, 3}));
}

TEST_F(SortFixture, SortByIndexRestoresCreationOrderWithStatesAndFormats) {
  Fill({Variant::String("c"), Variant::String("a"), std::nullopt, Variant::String("b")});
  // Row 1's state and row 3's format index 11 are set before sorting, so the test can see both
  // travel with their rows through two sorts.
  cells_.Row(1).state = RowState::Deleted;
  cells_.SetCell(2, 3, CellKind::String, 11, kLeft, Variant::String("fmt"));
  cells_.SortByColumn(0, true);
  // Makes sure the descending sort really moved rows; otherwise the restore would prove nothing.
  ASSERT_NE(RowOrder(), (Ids{0, 1, 2, 3}));
  // SortByIndex orders rows by their index field, which Fill left equal to creation order.
  cells_.SortByIndex();
  EXPECT_EQ(RowOrder(), (Ids{0, 1, 2, 3}));
  for (std::int32_t r = 0; r < 4; ++r) EXPECT_EQ(cells_.Row(r).index, r);
  EXPECT_EQ(cells_.Row(1).state, RowState::Deleted);
  EXPECT_EQ(cells_.GetCell(2, 3)->formatIndex, 11);
  EXPECT_EQ(cells_.GetCellValue(0, 0).AsString(), "c");
}

TEST_F(SortFixture, SortingByAColumnWithoutCellsKeepsTheRows) {
  Fill({Variant::String("b"), Variant::String("a")});
  // No row has a cell in column 7, and -1 is not a column, so the rows must keep their original
  // order after both sorts.
  cells_.SortByColumn(7, false);
  cells_.SortByColumn(-1, true);
  EXPECT_EQ(RowOrder(), (Ids{0, 1}));
}

}  // namespace
}  // namespace tessaly
