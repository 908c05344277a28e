// The export component base and its row loop: hook order, the column and row rules, cells
// of string and data grids, the wiring to the host, and clean-up when a writer fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "export/connect_to_host.h"
#include "export/format_writer.h"
#include "export/export_grid.h"
#include "tests/export_writer_support.h"

namespace tessaly {
namespace {

using testing::ExportTable;
using testing::ReadWholeFile;
using testing::ScratchDir;
namespace fx = tessaly::fixture;

// Int32 maximum, the value the base FormatWriter returns from MaxColumns and MaxRows (checked in
// BaseHooks), so the recording writer starts out imposing no limit.
constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

// Turns an alignment into the single letter used in recorded WriteData calls; the '?' after the
// switch covers values outside the three enumerators.
char AlignmentLetter(CellAlignment alignment) {
  switch (alignment) {
    case CellAlignment::Left: return 'L';
    case CellAlignment::Right: return 'R';
    case CellAlignment::Centre: return 'C';
  }
  return '?';
}

// Records every hook call as "Hook(arguments)"; `failIn` names a hook that throws after
// recording, `cellsToFile` makes WriteData write each value into the output file.
class RecordingWriter : public FormatWriter {
 public:
  // Note appends here from the const MaxColumns and MaxRows overrides, so those calls appear in
  // order among the other hooks.
  mutable std::vector<std::string> calls;  // MaxColumns and MaxRows are const
  // An empty value means no hook throws.
  std::string failIn;
  bool cellsToFile = false;
  std::int32_t maxColumns = kNoLimit;
  std::int32_t maxRows = kNoLimit;

  // The calls of one hook, in order.
  std::vector<std::string> CallsOf(const std::string& hook) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.starts_with(hook + "(")) found.push_back(call);
    return found;
  }

  void BeginExport() override { Record("BeginExport()"); }
  void EndExport() override { Record("EndExport()"); }
  // Records first and then delegates, so the base class still opens the file and the recorded
  // order shows the request even when opening fails.
  void CreateFileStream(const std::string& fileName) override {
    Record("CreateFileStream(" + fileName + ")");
    FormatWriter::CreateFileStream(fileName);
  }
  void WriteFileEnd() override { Record("WriteFileEnd()"); }
  void WriteText(const std::string& text) override { Record("WriteText(" + text + ")"); }
  void InitFont(ExportFont& font, bool setDefaults) override {
    Record("InitFont(" + std::to_string(setDefaults) + ")");
    FormatWriter::InitFont(font, setDefaults);
  }
  // Uses Note rather than Record, so these const hooks are recorded but can never be made to throw
  // through failIn.
  std::int32_t MaxColumns() const override {
    Note("MaxColumns()");
    return maxColumns;
  }
  std::int32_t MaxRows() const override {
    Note("MaxRows()");
    return maxRows;
  }
  void WriteFileBegin() override { Record("WriteFileBegin()"); }
  void CloseFile() override {
    Record("CloseFile()");
    FormatWriter::CloseFile();
  }
  void FlushRow() override { Record("FlushRow()"); }
  void BeforeClose() override { Record("BeforeClose()"); }
  void WriteData(ExportCellKind ct, std::int32_t row, std::int32_t column, const std::string& value,
                 CellAlignment alignment) override {
    Record("WriteData(" + std::to_string(static_cast<int>(ct)) + "," + std::to_string(row) + "," + std::to_string(column) + "," + value +
           "," + AlignmentLetter(alignment) + ")");
    // With cellsToFile each value reaches the file followed by ';', which lets the failure cases
    // read back exactly which cells were written before the error.
    if (cellsToFile) Stream().Write(value + ";");
  }
  void WriteRowStart() override {
    Record("WriteRowStart()");
    // Delegating keeps the base row counter moving; RowCount() counts these calls, as the
    // CreateFileStream test shows with two calls giving 2.
    FormatWriter::WriteRowStart();
  }
  void WriteRowEnd() override { Record("WriteRowEnd()"); }
  void WriteDimensions(std::int32_t rowCount, std::int32_t columnCount) override {
    Record("WriteDimensions(" + std::to_string(rowCount) + "," + std::to_string(columnCount) + ")");
  }
  void WriteColumnWidth(std::int32_t column, std::int32_t width) override {
    Record("WriteColumnWidth(" + std::to_string(column) + "," + std::to_string(width) + ")");
  }

  using FormatWriter::Stream;

 private:
  void Note(const std::string& call) const { calls.push_back(call); }
  void Record(const std::string& call) {
    calls.push_back(call);
    // The throw comes after the push, so the failing hook is still the last recorded call, which
    // the failure cases' tails rely on.
    if (!failIn.empty() && call.starts_with(failIn + "(")) throw std::runtime_error(failIn + " failed");
  }
};

// A grid of texts "r<row>c<column>"; column n is (n + 1) * 40 pixels wide, so a written
// width of (n + 1) * 10 names the grid column it came from.
TextGridModel NamedCells(GridKind kind, std::int32_t rows, std::int32_t columns) {
  TextGridModel grid(kind, columns);
  grid.SetRowCount(rows);
  for (std::int32_t j = 0; j < rows; ++j)
    for (std::int32_t n = 0; n < columns; ++n) grid.SetText(n, j, "r" + std::to_string(j) + "c" + std::to_string(n));
  for (std::int32_t n = 0; n < columns; ++n) grid.SetColWidth(n, (n + 1) * 40);
  return grid;
}

// A data grid without a table behind it: cells are only given through OnGetCellString.
class TinyDataGrid : public GridModel {
 public:
  // CellText is never used by ExportGrid for a data grid: without OnGetCellString the cells come
  // out empty, and the test's callback calls it itself.
  TinyDataGrid(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {}
  GridKind Kind() const override { return GridKind::Data; }
  std::int32_t RowCount() const override { return rows_; }
  std::int32_t ColCount() const override { return columns_; }
  std::string CellText(std::int32_t column, std::int32_t row, bool) const override {
    return std::to_string(row) + "/" + std::to_string(column);
  }

 private:
  std::int32_t rows_;
  std::int32_t columns_;
};

// MaxColumns is asked once before the dimensions and MaxRows before every row. The title row 0
// counts as a written row, so 3 rows give RowCount 3. Widths 10 and 20 come from the 40 and 80
// pixel columns. After the rows, CloseFile runs first and the base CloseFile then calls
// BeforeClose and WriteFileEnd.
TEST(ExportGrid, CallsTheHooksInOrder) {
  ScratchDir dir;
  const TextGridModel grid = NamedCells(GridKind::General, 3, 2);
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  ExportGrid(grid, writer);
  const std::vector<std::string> expected = {
      "BeginExport()", "CreateFileStream(" + writer.FileName + ")", "WriteFileBegin()", "MaxColumns()",
      "WriteDimensions(3,2)", "WriteColumnWidth(0,10)", "WriteColumnWidth(1,20)",
      "MaxRows()", "WriteRowStart()", "WriteData(3,0,0,r0c0,L)", "WriteData(3,0,1,r0c1,L)", "WriteRowEnd()",
      "MaxRows()", "WriteRowStart()", "WriteData(3,1,0,r1c0,L)", "WriteData(3,1,1,r1c1,L)", "WriteRowEnd()",
      "MaxRows()", "WriteRowStart()", "WriteData(3,2,0,r2c0,L)", "WriteData(3,2,1,r2c1,L)", "WriteRowEnd()",
      "CloseFile()", "BeforeClose()", "WriteFileEnd()", "EndExport()"};
  EXPECT_EQ(writer.calls, expected);
  EXPECT_EQ(writer.RowCount(), 3);
  EXPECT_FALSE(writer.IsFileOpen());
  EXPECT_TRUE(std::filesystem::exists(writer.FileName));
}

// Each pointer overload returns before any hook when the grid or the writer is null.
TEST(ExportGrid, DoesNothingWithoutGridOrWriter) {
  const TextGridModel grid = NamedCells(GridKind::General, 2, 2);
  RecordingWriter writer;
  ExportGrid(nullptr, &writer);
  ExportGrid(&grid, nullptr);
  EXPECT_TRUE(writer.calls.empty());
}

// One column selection: the writer's IncludeRecordNumber, ColList and MaxColumns, the grid's
// width, and the grid columns expected in the file.
struct ColumnCase {
  const char* name;
  bool includeRecordNumber;
  const char* colList;
  std::int32_t gridColumns;
  std::int32_t maxColumns;
  std::vector<std::int32_t> exported;  // grid columns, in the order written
};

class ExportGridColumns : public ::testing::TestWithParam<ColumnCase> {};

// The k-th written column must carry width (exported[k] + 1) * 10 and the title "r0c<n>" of its
// grid column, and each of the 2 rows writes the same columns.
TEST_P(ExportGridColumns, WidthsAndCellsFollowTheSelection) {
  const ColumnCase& c = GetParam();
  ScratchDir dir;
  const TextGridModel grid = NamedCells(GridKind::Structure, 2, c.gridColumns);
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  writer.IncludeRecordNumber = c.includeRecordNumber;
  writer.ColList = c.colList;
  writer.maxColumns = c.maxColumns;
  ExportGrid(grid, writer);

  std::vector<std::string> widths;
  std::vector<std::string> titles;
  for (std::size_t k = 0; k < c.exported.size(); ++k) {
    const std::string n = std::to_string(c.exported[k]);
    widths.push_back("WriteColumnWidth(" + std::to_string(k) + "," + std::to_string((c.exported[k] + 1) * 10) + ")");
    titles.push_back("WriteData(3,0," + std::to_string(k) + ",r0c" + n + ",L)");
  }
  EXPECT_EQ(writer.CallsOf("WriteColumnWidth"), widths);
  const std::vector<std::string> data = writer.CallsOf("WriteData");
  EXPECT_EQ(std::vector<std::string>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(titles.size())), titles);
  EXPECT_EQ(data.size(), 2 * titles.size());
  // WriteDimensions ignores ColList and IncludeRecordNumber: it reports min(grid columns,
  // MaxColumns) clamped at 0. With 6 columns and MaxColumns 3 that is 3, although "1;5;" exports
  // only column 1, and MaxColumns -1 gives 0.
  const std::int32_t dimensionColumns = std::max(std::min(c.gridColumns, c.maxColumns), 0);
  EXPECT_EQ(writer.CallsOf("WriteDimensions"),
            std::vector<std::string>{"WriteDimensions(2," + std::to_string(dimensionColumns) + ")"});
}

// ColList entries are matched as whole numbers ("11;" selects only column 11), and only entries
// ending in ';' count, so "1;2" drops 2. Column 0 is written only when IncludeRecordNumber is set,
// even when it is listed. MaxColumns cuts off grid columns at or past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportGridColumns,
    ::testing::Values(ColumnCase{"EveryColumn", true, "", 4, kNoLimit, {0, 1, 2, 3}},
                      ColumnCase{"Entry11IsNotColumn1", true, "11;", 12, kNoLimit, {11}},
                      ColumnCase{"NoRecordNumberStartsAtColumn1", false, "", 4, kNoLimit, {1, 2, 3}},
                      ColumnCase{"ListWithoutZeroLeavesColumn0Out", true, "1;3;", 4, kNoLimit, {1, 3}},
                      ColumnCase{"ZeroListedWithoutRecordNumber", false, "0;2;", 4, kNoLimit, {2}},
                      ColumnCase{"ZeroListedWithRecordNumber", true, "0;2;", 4, kNoLimit, {0, 2}},
                      ColumnCase{"ListWithoutTrailingSemicolonMissesTheLast", true, "1;2", 4, kNoLimit, {1}},
                      ColumnCase{"MaxColumnsCutsTheGrid", true, "", 6, 2, {0, 1}},
                      ColumnCase{"ListedColumnPastMaxColumns", true, "1;5;", 6, 3, {1}},
                      ColumnCase{"NegativeMaxColumnsWritesNoCells", true, "", 3, -1, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// One row range: the writer's FirstRow, LastRow and MaxRows, the rows its OnValidRow refuses, and
// the expected result.
struct RowCase {
  const char* name;
  std::int32_t gridRows;
  std::int32_t firstRow;
  std::int32_t lastRow;
  std::int32_t maxRows;
  std::set<std::int32_t> rejected;  // rows OnValidRow refuses
  std::vector<std::int32_t> written;  // grid rows, in the order written
  std::int32_t last;                  // the last row the loop runs to (progress total - 1)
};

class ExportGridRows : public ::testing::TestWithParam<RowCase> {};

// Progress is reported once per written row as (grid row + 1, last + 1), so rejected or skipped
// rows report nothing. With FirstRow 3, LastRow 5 and 9 rows, rows 0, 3, 4 and 5 give (1,6),
// (4,6), (5,6) and (6,6).
TEST_P(ExportGridRows, RowsCountsAndProgress) {
  const RowCase& c = GetParam();
  ScratchDir dir;
  const TextGridModel grid = NamedCells(GridKind::General, c.gridRows, 1);
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  writer.FirstRow = c.firstRow;
  writer.LastRow = c.lastRow;
  writer.maxRows = c.maxRows;
  writer.OnValidRow = [&c](FormatWriter&, std::int32_t row, const std::string&, bool& accept) {
    accept = c.rejected.count(row) == 0;
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
  writer.OnProgress = [&progress](const GridModel&, std::int32_t position, std::int32_t total) {
    progress.emplace_back(position, total);
  };
  ExportGrid(grid, writer);

  std::vector<std::string> cells;
  std::vector<std::pair<std::int32_t, std::int32_t>> expectedProgress;
  for (std::size_t i = 0; i < c.written.size(); ++i) {
    const std::int32_t j = c.written[i];
    cells.push_back("WriteData(3," + std::to_string(i) + ",0,r" + std::to_string(j) + "c0,L)");
    expectedProgress.emplace_back(j + 1, c.last + 1);
  }
  EXPECT_EQ(writer.CallsOf("WriteData"), cells);
  EXPECT_EQ(progress, expectedProgress);
  EXPECT_EQ(writer.RowCount(), static_cast<std::int32_t>(c.written.size()));
}

// Row 0 is always written apart from the range, so FirstRow 5 gives 0 and 5 to 8. A LastRow of 0,
// a negative one or one past the grid means the grid's last row. MaxRows limits written rows, not
// grid rows: with 3, four rows (0 to 3) are written, and with 2 and rows 1 and 2 rejected, rows 0,
// 3 and 4 are written. The progress total stays the full range (last + 1) whatever MaxRows is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportGridRows,
    ::testing::Values(RowCase{"EveryRow", 6, -1, -1, kNoLimit, {}, {0, 1, 2, 3, 4, 5}, 5},
                      RowCase{"LastRowZeroIsTheGridsLast", 6, 0, 0, kNoLimit, {}, {0, 1, 2, 3, 4, 5}, 5},
                      RowCase{"NegativeRowsAreTheWholeGrid", 4, -7, -3, kNoLimit, {}, {0, 1, 2, 3}, 3},
                      RowCase{"FirstRowFiveKeepsTheTitle", 9, 5, -1, kNoLimit, {}, {0, 5, 6, 7, 8}, 8},
                      RowCase{"FirstAndLastRow", 9, 3, 5, kNoLimit, {}, {0, 3, 4, 5}, 5},
                      RowCase{"LastRowPastTheGrid", 4, -1, 99, kNoLimit, {}, {0, 1, 2, 3}, 3},
                      RowCase{"FirstRowPastLastRow", 6, 9, -1, kNoLimit, {}, {0}, 5},
                      RowCase{"MaxRowsThreeWritesIndices0To3", 9, -1, -1, 3, {}, {0, 1, 2, 3}, 8},
                      RowCase{"MaxRowsZeroWritesTheTitle", 9, -1, -1, 0, {}, {0}, 8},
                      RowCase{"RejectedRowsAreSkipped", 6, -1, -1, kNoLimit, {2, 4}, {0, 1, 3, 5}, 5},
                      RowCase{"TitleRowIsOfferedToo", 4, -1, -1, kNoLimit, {0}, {1, 2, 3}, 3},
                      RowCase{"MaxRowsCountsWrittenRows", 8, -1, -1, 2, {1, 2}, {0, 3, 4}, 7},
                      RowCase{"EmptyGridWritesNothing", 0, -1, -1, kNoLimit, {}, {}, -1}),
    [](const auto& p) { return std::string(p.param.name); });

// OnValidRow sees the writer itself, the RowExpression unchanged and accept already true; it is
// offered the title row and then rows FirstRow onward, never the rows skipped by FirstRow.
// OnProgress gets the grid as its sender.
TEST(ExportGrid, OffersEachRowInRangeWithWriterAndExpression) {
  ScratchDir dir;
  const TextGridModel grid = NamedCells(GridKind::General, 7, 1);
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  writer.FirstRow = 4;
  writer.RowExpression = "Name = 'x'";
  std::vector<std::int32_t> offered;
  writer.OnValidRow = [&](FormatWriter& sender, std::int32_t row, const std::string& expression, bool& accept) {
    EXPECT_EQ(&sender, &writer);
    EXPECT_EQ(expression, "Name = 'x'");
    EXPECT_TRUE(accept);
    offered.push_back(row);
  };
  writer.OnProgress = [&grid](const GridModel& sender, std::int32_t, std::int32_t) { EXPECT_EQ(&sender, &grid); };
  ExportGrid(grid, writer);
  EXPECT_EQ(offered, (std::vector<std::int32_t>{0, 4, 5, 6}));
}

class ExportStringGrid : public ::testing::TestWithParam<GridKind> {};

// For general and structure grids OnGetCellString is never called: every cell is written as text
// (kind 3), left-aligned, even a numeric-looking "12.5".
TEST_P(ExportStringGrid, CellsAreLeftAlignedTextWithoutAsking) {
  ScratchDir dir;
  TextGridModel grid = NamedCells(GetParam(), 2, 4);
  grid.SetText(3, 1, "12.5");
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  bool asked = false;
  writer.OnGetCellString = [&asked](const GridModel&, std::int32_t, std::int32_t, ExportCellKind& ct, std::string& value,
                                    CellAlignment& alignment) {
    asked = true;
    ct = ExportCellKind::Float;
    value = "asked";
    alignment = CellAlignment::Right;
  };
  ExportGrid(grid, writer);
  EXPECT_FALSE(asked);
  EXPECT_EQ(writer.CallsOf("WriteData"),
            (std::vector<std::string>{"WriteData(3,0,0,r0c0,L)", "WriteData(3,0,1,r0c1,L)", "WriteData(3,0,2,r0c2,L)",
                                      "WriteData(3,0,3,r0c3,L)", "WriteData(3,1,0,r1c0,L)", "WriteData(3,1,1,r1c1,L)",
                                      "WriteData(3,1,2,r1c2,L)", "WriteData(3,1,3,12.5,L)"}));
}

INSTANTIATE_TEST_SUITE_P(Grids, ExportStringGrid, ::testing::Values(GridKind::General, GridKind::Structure),
                         [](const auto& p) {
                           return std::string(p.param == GridKind::General ? "General" : "Structure");
                         });

// For a data grid every cell, titles included, is asked through OnGetCellString, starting as empty
// left-aligned text. With IncludeRecordNumber off, grid column 0 is never asked and grid columns 1
// and 2 become written columns 0 and 1. The kind and alignment the callback sets are what
// WriteData receives: Integer records as 1, Right as R.
TEST(ExportGrid, DataGridCellsComeFromOnGetCellString) {
  ScratchDir dir;
  const TinyDataGrid grid(2, 3);
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  writer.IncludeRecordNumber = false;
  std::vector<std::string> asked;
  writer.OnGetCellString = [&](const GridModel& sender, std::int32_t row, std::int32_t column, ExportCellKind& ct,
                               std::string& value, CellAlignment& alignment) {
    EXPECT_EQ(&sender, &grid);
    EXPECT_EQ(ct, ExportCellKind::Text);
    EXPECT_EQ(value, "");
    EXPECT_EQ(alignment, CellAlignment::Left);
    asked.push_back(std::to_string(row) + "/" + std::to_string(column));
    value = sender.CellText(column, row, true);
    if (row > 0 && column == 2) {
      ct = ExportCellKind::Integer;
      alignment = CellAlignment::Right;
    }
  };
  ExportGrid(grid, writer);
  EXPECT_EQ(asked, (std::vector<std::string>{"0/1", "0/2", "1/1", "1/2"}));
  EXPECT_EQ(writer.CallsOf("WriteData"), (std::vector<std::string>{"WriteData(3,0,0,0/1,L)", "WriteData(3,0,1,0/2,L)",
                                                                   "WriteData(3,1,0,1/1,L)", "WriteData(1,1,1,1/2,R)"}));
}

// Without the callback a data grid cell is empty left-aligned text; "1;" with the default
// record-number setting exports only grid column 1 as written column 0.
TEST(ExportGrid, DataGridWithoutOnGetCellStringWritesEmptyText) {
  ScratchDir dir;
  const TinyDataGrid grid(2, 2);
  RecordingWriter writer;
  writer.FileName = (dir / "out.bin").string();
  writer.ColList = "1;";
  ExportGrid(grid, writer);
  EXPECT_EQ(writer.CallsOf("WriteData"),
            (std::vector<std::string>{"WriteData(3,0,0,,L)", "WriteData(3,1,0,,L)"}));
}

// A writer failure, or a failure closing the file, reaches the caller after CloseFile and
// EndExport have run; the first error is the one reported.
struct FailureCase {
  const char* name;
  const char* failIn;      // hook that throws, or "" for none
  bool fullDisk;           // output to /dev/full: closing fails
  const char* message;     // start of the error text that reaches the caller
  std::vector<std::string> tail;  // the last calls
  const char* fileContent; // what the file keeps (not checked on /dev/full)
};

class ExportGridFailures : public ::testing::TestWithParam<FailureCase> {};

// Every case must leave the file closed, end with the expected calls, and, except on /dev/full,
// keep exactly the cells written before the failure.
TEST_P(ExportGridFailures, CleanUpRunsAndTheFirstErrorWins) {
  const FailureCase& c = GetParam();
  if (c.fullDisk && !std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  const TextGridModel grid = NamedCells(GridKind::General, 3, 2);
  RecordingWriter writer;
  // /dev/full can be opened but does not take the data, and these cases report "Cannot write file
  // /dev/full" with the normal closing calls, even when no hook fails.
  writer.FileName = c.fullDisk ? "/dev/full" : (dir / "out.bin").string();
  writer.failIn = c.failIn;
  writer.cellsToFile = true;
  std::string error;
  try {
    ExportGrid(grid, writer);
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_TRUE(error.starts_with(c.message)) << error;
  ASSERT_GE(writer.calls.size(), c.tail.size());
  EXPECT_EQ(std::vector<std::string>(writer.calls.end() - static_cast<std::ptrdiff_t>(c.tail.size()), writer.calls.end()),
            c.tail);
  EXPECT_FALSE(writer.IsFileOpen());
  if (!c.fullDisk) {
    EXPECT_EQ(ReadWholeFile(writer.FileName), c.fileContent);
  }
}

// The closing sequence after a failure is the same one a sound export ends with.
const std::vector<std::string> kCloseAndEnd = {"CloseFile()", "BeforeClose()", "WriteFileEnd()", "EndExport()"};

// WriteData failing on the first cell leaves the file empty, while WriteRowEnd failing keeps the
// first row, since cells are written before the row end. A BeforeClose failure skips WriteFileEnd
// but EndExport still runs. When two things fail, the earlier error is reported and a later one is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportGridFailures,
    ::testing::Values(
        FailureCase{"WriteDataKeepsWhatWasWritten", "WriteData", false, "WriteData failed", kCloseAndEnd, ""},
        FailureCase{"WriteRowEndKeepsTheFirstRow", "WriteRowEnd", false, "WriteRowEnd failed", kCloseAndEnd,
                    "r0c0;r0c1;"},
        FailureCase{"WriteFileBegin", "WriteFileBegin", false, "WriteFileBegin failed", kCloseAndEnd, ""},
        FailureCase{"BeforeCloseStillFreesTheFile", "BeforeClose", false, "BeforeClose failed",
                    {"CloseFile()", "BeforeClose()", "EndExport()"}, "r0c0;r0c1;r1c0;r1c1;r2c0;r2c1;"},
        FailureCase{"WriteFileEnd", "WriteFileEnd", false, "WriteFileEnd failed", kCloseAndEnd,
                    "r0c0;r0c1;r1c0;r1c1;r2c0;r2c1;"},
        FailureCase{"EndExportAfterASoundExport", "EndExport", false, "EndExport failed", kCloseAndEnd,
                    "r0c0;r0c1;r1c0;r1c1;r2c0;r2c1;"},
        FailureCase{"CloseOnAFullDiskIsReported", "", true, "Cannot write file /dev/full", kCloseAndEnd, ""},
        FailureCase{"WriterErrorBeatsTheFullDisk", "WriteRowEnd", true, "WriteRowEnd failed", kCloseAndEnd, ""},
        FailureCase{"EndExportErrorAfterACloseErrorIsDropped", "EndExport", true, "Cannot write file /dev/full",
                    kCloseAndEnd, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Creating a file in a folder that does not exist throws before WriteFileBegin; CloseFile still
// runs, but with no file open it calls neither BeforeClose nor WriteFileEnd, and EndExport still
// follows.
TEST(ExportGrid, FileThatCannotBeCreatedGetsNoFileEnd) {
  ScratchDir dir;
  const TextGridModel grid = NamedCells(GridKind::General, 2, 2);
  RecordingWriter writer;
  writer.FileName = (dir / "missing" / "out.bin").string();
  EXPECT_THROW(ExportGrid(grid, writer), std::runtime_error);
  EXPECT_EQ(writer.calls, (std::vector<std::string>{"BeginExport()", "CreateFileStream(" + writer.FileName + ")",
                                                    "CloseFile()", "EndExport()"}));
}

// Base defaults: the record number is included, there are no limits, and InitFont changes the font
// only when setDefaults is true, then to Arial 8.
TEST(CustomDataExport, BaseHooks) {
  FormatWriter exporter;
  EXPECT_TRUE(exporter.IncludeRecordNumber);
  EXPECT_EQ(exporter.MaxColumns(), kNoLimit);
  EXPECT_EQ(exporter.MaxRows(), kNoLimit);
  ExportFont font{"Courier", 12};
  exporter.InitFont(font, false);
  EXPECT_EQ(font.name, "Courier");
  EXPECT_EQ(font.size, 12);
  exporter.InitFont(font, true);
  EXPECT_EQ(font.name, "Arial");
  EXPECT_EQ(font.size, 8);
  exporter.CloseFile();  // nothing open: nothing to do
  EXPECT_FALSE(exporter.IsFileOpen());
}

// CreateFileStream truncates an existing file and resets RowCount to 0. A second CloseFile does
// nothing, and Stream() without an open file throws logic_error.
TEST(CustomDataExport, CreateFileStreamReplacesTheFileAndResetsTheRowCount) {
  ScratchDir dir;
  const std::string path = (dir / "old.bin").string();
  testing::WriteWholeFile(path, "old content");
  RecordingWriter writer;
  writer.CreateFileStream(path);
  writer.WriteRowStart();
  writer.WriteRowStart();
  EXPECT_EQ(writer.RowCount(), 2);
  writer.Stream().Write("new");
  writer.CloseFile();
  EXPECT_EQ(ReadWholeFile(path), "new");
  writer.CloseFile();  // closed already: no second file end
  EXPECT_EQ(writer.CallsOf("WriteFileEnd").size(), 1U);
  EXPECT_THROW(writer.Stream(), std::logic_error);
  writer.CreateFileStream(path);
  EXPECT_EQ(writer.RowCount(), 0);
  writer.CloseFile();
  EXPECT_EQ(ReadWholeFile(path), "");
}

// The dispatcher's wiring over a loaded table: properties from the job, cells, kinds and
// alignment from the host, its row test and its progress.
TEST(ConnectToHost, ExportsThroughTheHost) {
  ExportTable table({fx::MakeField("N", fx::type::kInteger), fx::MakeField("S", fx::type::kString, 0, 10),
                     fx::MakeField("F", fx::type::kFloat)},
                    {{std::int64_t{7}, fx::TextValue("a"), 1.5},
                     {std::int64_t{8}, fx::TextValue("b"), 2.0},
                     {std::int64_t{9}, fx::TextValue("c"), 2.25}});
  table.Host().includeRecordNumber = false;
  std::vector<std::int32_t> tested;
  table.Host().SetRowTest([&tested](std::int32_t row, const std::string& expression) {
    EXPECT_EQ(expression, "S <> 'b'");
    tested.push_back(row);
    return row != 2;
  });
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  table.Host().SetProgressHandler(
      [&progress](std::int64_t position, std::int64_t total) { progress.emplace_back(position, total); });

  RecordingWriter writer;
  writer.KeyGenerator = "kept";
  // The job's -1 first and last row mean the whole grid, as in the row cases.
  const ExportJob job{table.PathOf("out.bin"), "1;3;", "S <> 'b'", -1, -1};
  ConnectToHost(writer, table.Host(), job, table.Data());
  EXPECT_EQ(writer.FileName, job.fileName);
  EXPECT_EQ(writer.ColList, "1;3;");
  EXPECT_EQ(writer.RowExpression, "S <> 'b'");
  EXPECT_EQ(writer.FirstRow, -1);
  EXPECT_EQ(writer.LastRow, -1);
  EXPECT_FALSE(writer.IncludeRecordNumber);
  // ConnectToHost copies the job's fields and the host's record-number setting but leaves
  // KeyGenerator as it was.
  EXPECT_EQ(writer.KeyGenerator, "kept");

  ExportGrid(table.Data(), writer);
  EXPECT_EQ(writer.CallsOf("WriteData"),
            (std::vector<std::string>{"WriteData(3,0,0,N,R)", "WriteData(3,0,1,F,R)", "WriteData(1,1,0,7,R)",
                                      "WriteData(2,1,1,1.5,R)", "WriteData(1,2,0,9,R)", "WriteData(2,2,1,2.25,R)"}));
  EXPECT_EQ(tested, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 4}, {2, 4}, {4, 4}}));
}

// With the default record-number column included, the title row writes an empty title for column 0
// and then "N"; the grid's one empty row produces no cells.
TEST(ConnectToHost, TableWithoutRecordsWritesTheTitlesOnly) {
  ExportTable table({fx::MakeField("N", fx::type::kInteger)}, {});
  ASSERT_EQ(table.Data().RowCount(), 2);  // the grid still shows one empty row
  RecordingWriter writer;
  ConnectToHost(writer, table.Host(), ExportJob{table.PathOf("out.bin"), "", "", -1, -1}, table.Data());
  ExportGrid(table.Data(), writer);
  EXPECT_EQ(writer.CallsOf("WriteData"), (std::vector<std::string>{"WriteData(3,0,0,,R)", "WriteData(3,0,1,N,R)"}));
}

// Structure grid rows are all written, one cell each, and they are left-aligned text even though
// the host is connected. IncludeRecordNumber is set after ConnectToHost, so it overrides what the
// host copied.
TEST(ConnectToHost, StructureGridRowsAreAllOffered) {
  ExportTable table({fx::MakeField("N", fx::type::kInteger), fx::MakeField("S", fx::type::kString, 0, 10)}, {});
  RecordingWriter writer;
  ConnectToHost(writer, table.Host(), ExportJob{table.PathOf("out.bin"), "1;", "", -1, -1}, table.Structure());
  writer.IncludeRecordNumber = false;
  ExportGrid(table.Structure(), writer);
  EXPECT_EQ(writer.CallsOf("WriteData").size(), static_cast<std::size_t>(table.Structure().RowCount()));
  EXPECT_EQ(writer.CallsOf("WriteData")[1], "WriteData(3,1,0,N,L)");
}

}  // namespace
}  // namespace tessaly
