// The format writer base driven by the one export row loop: hook order, the column and row
// rules, cells of the data and structure grids, and clean-up when a writer fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "export/export_rows.h"
#include "export/format_writer.h"
#include "tests/export_writer_support.h"

namespace tessaly {
namespace {

using testing::ExportTable;
using testing::ReadWholeFile;
using testing::ScratchDir;
namespace fx = tessaly::fixture;

// Same value the base writer reports from MaxColumns and MaxRows (checked in BaseHooks), so a
// writer left at this value imposes no cut on columns or rows.
constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

char AlignmentLetter(CellAlignment alignment) {
  switch (alignment) {
    case CellAlignment::Left: return 'L';
    case CellAlignment::Right: return 'R';
    case CellAlignment::Centre: return 'C';
  }
  // Reached only for a value outside the three named enumerators, so a stray alignment shows as
  // '?' in the recorded call instead of being dropped.
  return '?';
}

// Records every hook call as "Hook(arguments)"; `failIn` names a hook that throws after
// recording, `cellsToFile` makes WriteData write each value into the output file.
class RecordingWriter : public FormatWriter {
 public:
  mutable std::vector<std::string> calls;  // MaxColumns and MaxRows are const
  // Matched against the start of each recorded call with "(" appended, so "WriteData" triggers on
  // WriteData(...) calls only; an empty string disables failing.
  std::string failIn;
  // Set by the failure tests so the output file collects "value;" for every cell, which lets a
  // test tell a complete export from a discarded one.
  bool cellsToFile = false;
  // Both limits start at kNoLimit and are read through the const MaxColumns and MaxRows overrides,
  // which log through Note and so can never throw.
  std::int32_t maxColumns = kNoLimit;
  std::int32_t maxRows = kNoLimit;

  // The calls of one hook, in order.
  std::vector<std::string> CallsOf(const std::string& hook) const {
    // Filters `calls` by the prefix hook + "(", keeping their original order, so a test can
    // compare one hook's arguments without the rest of the log.
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.starts_with(hook + "(")) found.push_back(call);
    return found;
  }

  void BeginExport() override { Record("BeginExport()"); }
  void EndExport() override { Record("EndExport()"); }
  // Logs before delegating, so a file that cannot be created still leaves this call in the log;
  // the base then opens the stream that Stream() returns.
  void CreateFileStream(const std::string& fileName) override {
    Record("CreateFileStream(" + fileName + ")");
    FormatWriter::CreateFileStream(fileName);
  }
  void WriteFileEnd() override { Record("WriteFileEnd()"); }
  void WriteText(const std::string& text) override { Record("WriteText(" + text + ")"); }
  // The flag is logged as "0" or "1" by std::to_string on the bool, then the base applies or skips
  // the defaults.
  void InitFont(ExportFont& font, bool setDefaults) override {
    Record("InitFont(" + std::to_string(setDefaults) + ")");
    FormatWriter::InitFont(font, setDefaults);
  }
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
  // The kind enum is logged as its integer value, giving strings such as "WriteData(3,0,1,B,L)"
  // that tests compare literally.
  void WriteData(ExportCellKind ct, std::int32_t row, std::int32_t column, const std::string& value,
                 CellAlignment alignment) override {
    Record("WriteData(" + std::to_string(static_cast<int>(ct)) + "," + std::to_string(row) + "," +
           std::to_string(column) + "," + value + "," + AlignmentLetter(alignment) + ")");
    // Writes through the base stream, which needs a file to be open; with cellsToFile off nothing
    // reaches the file from this hook.
    if (cellsToFile) Stream().Write(value + ";");
  }
  void WriteRowStart() override {
    Record("WriteRowStart()");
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
  // The const hooks log here; this path never compares against failIn, so those two hooks cannot
  // be made to fail.
  void Note(const std::string& call) const { calls.push_back(call); }
  void Record(const std::string& call) {
    calls.push_back(call);
    // The call is pushed before the throw, so the failing hook is itself the last entry before the
    // clean-up calls that the failure cases expect.
    if (!failIn.empty() && call.starts_with(failIn + "(")) throw std::runtime_error(failIn + " failed");
  }
};

// Hook names only, without their arguments.
std::vector<std::string> HookNames(const std::vector<std::string>& calls) {
  std::vector<std::string> names;
  // Cuts each entry at its first '(', which every recorded call contains, so
  // "WriteDimensions(3,2)" becomes "WriteDimensions".
  for (const std::string& call : calls) names.push_back(call.substr(0, call.find('(')));
  return names;
}

// A table of two string fields A and B with `records` rows "a<j>", "b<j>", exported
// without the record number.
std::unique_ptr<ExportTable> LetterTable(std::int32_t records) {
  std::vector<std::vector<fx::FixtureValue>> rows;
  for (std::int32_t j = 1; j <= records; ++j)
    rows.push_back({fx::TextValue("a" + std::to_string(j)), fx::TextValue("b" + std::to_string(j))});
  auto table = std::make_unique<ExportTable>(std::vector<fx::FieldSpec>{fx::MakeField("A", fx::type::kString, 0, 10),
                                                                        fx::MakeField("B", fx::type::kString, 0, 10)},
                                             rows);
  // With this off, grid column 0 is not exported, so fields A and B become output columns 0 and 1.
  table->Host().includeRecordNumber = false;
  return table;
}

TEST(RunWriter, CallsTheHooksInOrder) {
  const auto owned = LetterTable(2);
  ExportTable& table = *owned;
  RecordingWriter writer;
  // The fields are the file name, the column list, the row test expression, the first row and the
  // last row; -1 for both rows means the whole table.
  const ExportJob job{table.PathOf("out.bin"), "", "", -1, -1};
  RunWriter(table.Host(), table.Data(), job, writer);
  // One group per grid row: the title plus two records gives three groups, MaxRows is consulted
  // once per row and each row writes two cells.
  const std::vector<std::string> row = {"MaxRows", "WriteRowStart", "WriteData", "WriteData", "WriteRowEnd"};
  std::vector<std::string> expected = {"BeginExport",     "CreateFileStream", "WriteFileBegin",  "MaxColumns",
                                       "WriteDimensions", "WriteColumnWidth", "WriteColumnWidth"};
  for (int j = 0; j < 3; ++j) expected.insert(expected.end(), row.begin(), row.end());
  expected.insert(expected.end(), {"CloseFile", "BeforeClose", "WriteFileEnd", "EndExport"});
  EXPECT_EQ(HookNames(writer.calls), expected);
  // Three rows (title plus two records) by two columns.
  EXPECT_EQ(writer.CallsOf("WriteDimensions"), std::vector<std::string>{"WriteDimensions(3,2)"});
  // Output column k carries the width of its grid column divided by 4 with integer division, and
  // grid columns 1 and 2 are written as 0 and 1.
  EXPECT_EQ(writer.CallsOf("WriteColumnWidth"),
            (std::vector<std::string>{"WriteColumnWidth(0," + std::to_string(table.Data().ColWidth(1) / 4) + ")",
                                      "WriteColumnWidth(1," + std::to_string(table.Data().ColWidth(2) / 4) + ")"}));
  // RowCount counts WriteRowStart calls passed to the base, one per written row, title included.
  EXPECT_EQ(writer.RowCount(), 3);
  // CloseFile has run by the end of RunWriter, and the output file exists afterwards.
  EXPECT_FALSE(writer.IsFileOpen());
  EXPECT_TRUE(std::filesystem::exists(job.fileName));
}

struct ColumnCase {
  const char* name;
  bool includeRecordNumber;
  const char* colList;
  std::int32_t maxColumns;
  // Output column k takes the title of grid column exported[k], so this order fixes which title
  // each output column must carry.
  std::vector<std::int32_t> exported;  // grid columns, in the order written
};

class RunWriterColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(RunWriterColumns, WidthsAndCellsFollowTheSelection) {
  const ColumnCase& c = GetParam();
  ExportTable table({fx::MakeField("A", fx::type::kInteger), fx::MakeField("B", fx::type::kInteger),
                     fx::MakeField("C", fx::type::kInteger), fx::MakeField("D", fx::type::kInteger)},
                    {{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{4}}});
  table.Host().includeRecordNumber = c.includeRecordNumber;
  RecordingWriter writer;
  writer.maxColumns = c.maxColumns;
  RunWriter(table.Host(), table.Data(), ExportJob{table.PathOf("out.bin"), c.colList, "", -1, -1}, writer);

  std::vector<std::string> titles;
  // Title cells are kind 3 on output row 0; text and alignment come from the host's cell for the
  // grid column at row 0, so a right-aligned numeric column keeps its alignment in the title.
  for (std::size_t k = 0; k < c.exported.size(); ++k)
    titles.push_back("WriteData(3,0," + std::to_string(k) + "," +
                     table.Host().CellOf(table.Data(), c.exported[k], 0).text + "," +
                     AlignmentLetter(table.Host().CellOf(table.Data(), c.exported[k], 0).alignment) + ")");
  const std::vector<std::string> data = writer.CallsOf("WriteData");
  // The table has one record, so each exported column gives one title cell and one data cell.
  ASSERT_EQ(data.size(), 2 * titles.size());
  EXPECT_EQ(std::vector<std::string>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(titles.size())), titles);
  EXPECT_EQ(writer.CallsOf("WriteColumnWidth").size(), c.exported.size());
  // Dimensions count the title row and the one record, and only the columns actually exported, so
  // a negative MaxColumns still reports two rows and zero columns.
  EXPECT_EQ(writer.CallsOf("WriteDimensions"),
            std::vector<std::string>{"WriteDimensions(2," + std::to_string(c.exported.size()) + ")"});
}

// Cases to note: column 0 follows includeRecordNumber alone whatever the list says; only entries
// closed by ';' are read, so "1;2" gives just column 1; MaxColumns cuts the selected columns in
// order, so "2;4;" with a limit of 1 keeps column 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunWriterColumns,
    ::testing::Values(ColumnCase{"EveryColumn", true, "", kNoLimit, {0, 1, 2, 3, 4}},
                      ColumnCase{"NoRecordNumberStartsAtColumn1", false, "", kNoLimit, {1, 2, 3, 4}},
                      ColumnCase{"TheFlagAloneDecidesColumn0", true, "1;3;", kNoLimit, {0, 1, 3}},
                      ColumnCase{"ZeroListedWithoutRecordNumber", false, "0;2;", kNoLimit, {2}},
                      ColumnCase{"ListWithoutTrailingSemicolonMissesTheLast", false, "1;2", kNoLimit, {1}},
                      ColumnCase{"MaxColumnsCutsTheSelection", true, "", 2, {0, 1}},
                      ColumnCase{"MaxColumnsCountsSelectedColumns", false, "2;4;", 1, {2}},
                      ColumnCase{"NegativeMaxColumnsWritesNoCells", true, "", -1, {}}),
    [](const auto& p) { return std::string(p.param.name); });

struct RowCase {
  const char* name;
  std::int32_t records;
  std::int32_t firstRow;
  std::int32_t lastRow;
  std::int32_t maxRows;
  std::set<std::int32_t> rejected;    // rows the row test refuses
  std::vector<std::int32_t> written;  // grid rows, in the order written
  // In every case this stays at the table's last record even when MaxRows or a rejection stops
  // writing early, so the progress total is not shrunk by the cuts.
  std::int32_t last;                  // the last row the loop runs to (progress total - 1)
};

class RunWriterRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(RunWriterRows, RowsCountsAndProgress) {
  const RowCase& c = GetParam();
  const auto owned = LetterTable(c.records);
  ExportTable& table = *owned;
  std::vector<std::int32_t> tested;
  // Only data rows reach the row test, each with the job's expression; a false return skips the
  // row without counting it toward MaxRows.
  table.Host().SetRowTest([&](std::int32_t row, const std::string& expression) {
    EXPECT_EQ(expression, "A <> ''");
    tested.push_back(row);
    return c.rejected.count(row) == 0;
  });
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  table.Host().SetProgressHandler(
      [&progress](std::int64_t position, std::int64_t total) { progress.emplace_back(position, total); });
  RecordingWriter writer;
  writer.maxRows = c.maxRows;
  // "1;" exports field A alone, so every written row has exactly one cell and its text identifies
  // the grid row.
  RunWriter(table.Host(), table.Data(), ExportJob{table.PathOf("out.bin"), "1;", "A <> ''", c.firstRow, c.lastRow},
            writer);

  std::vector<std::string> cells;
  std::vector<std::pair<std::int64_t, std::int64_t>> expectedProgress;
  for (std::size_t i = 0; i < c.written.size(); ++i) {
    const std::int32_t j = c.written[i];
    // Output row i holds grid row j; for example FirstAndLastRow writes grid rows 0, 3, 4, 5 as
    // output rows 0 to 3, and the title's text is the field name "A".
    cells.push_back("WriteData(3," + std::to_string(i) + ",0," + (j == 0 ? "A" : "a" + std::to_string(j)) + ",L)");
    // Progress is reported once per written row as (grid row + 1, last + 1); for
    // FirstRowFiveKeepsTheTitle the rows give (1,9), (6,9), and so on up to (9,9).
    expectedProgress.emplace_back(j + 1, c.last + 1);
  }
  EXPECT_EQ(writer.CallsOf("WriteData"), cells);
  EXPECT_EQ(progress, expectedProgress);
  EXPECT_EQ(writer.RowCount(), static_cast<std::int32_t>(c.written.size()));
  EXPECT_TRUE(std::find(tested.begin(), tested.end(), 0) == tested.end()) << "the title row is never tested";
}

// MaxRows limits data rows only: a limit of 3 writes the title plus three records and 0 writes the
// title alone; a first row past the last one leaves just the title, and a last row of 99 on three
// records is held to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunWriterRows,
    ::testing::Values(RowCase{"EveryRow", 5, -1, -1, kNoLimit, {}, {0, 1, 2, 3, 4, 5}, 5},
                      RowCase{"NegativeRowsAreTheWholeTable", 3, -7, -3, kNoLimit, {}, {0, 1, 2, 3}, 3},
                      RowCase{"FirstRowFiveKeepsTheTitle", 8, 5, -1, kNoLimit, {}, {0, 5, 6, 7, 8}, 8},
                      RowCase{"FirstAndLastRow", 8, 3, 5, kNoLimit, {}, {0, 3, 4, 5}, 5},
                      RowCase{"LastRowPastTheData", 3, -1, 99, kNoLimit, {}, {0, 1, 2, 3}, 3},
                      RowCase{"FirstRowPastLastRow", 5, 9, -1, kNoLimit, {}, {0}, 5},
                      RowCase{"MaxRowsThreeWritesIndices0To3", 8, -1, -1, 3, {}, {0, 1, 2, 3}, 8},
                      RowCase{"MaxRowsZeroWritesTheTitle", 8, -1, -1, 0, {}, {0}, 8},
                      RowCase{"RejectedRowsAreSkipped", 5, -1, -1, kNoLimit, {2, 4}, {0, 1, 3, 5}, 5},
                      RowCase{"MaxRowsCountsWrittenRows", 7, -1, -1, 2, {1, 2}, {0, 3, 4}, 7},
                      RowCase{"TableWithoutRecordsWritesTheTitle", 0, -1, -1, kNoLimit, {}, {0}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Cells, kinds and alignment come from the host; numbers are Integer or Float by their text.
TEST(RunWriter, DataCellsComeFromTheHost) {
  ExportTable table({fx::MakeField("N", fx::type::kInteger), fx::MakeField("S", fx::type::kString, 0, 10),
                     fx::MakeField("F", fx::type::kFloat)},
                    {{std::int64_t{7}, fx::TextValue("a"), 1.5},
                     {std::int64_t{8}, fx::TextValue("b"), 2.0},
                     {std::int64_t{9}, fx::TextValue("c"), 2.25}});
  table.Host().includeRecordNumber = false;
  // Grid row 2 is the record holding 8, "b", 2.0, so only the first and third records follow the
  // title.
  table.Host().SetRowTest([](std::int32_t row, const std::string&) { return row != 2; });
  RecordingWriter writer;
  // The test sets this field before the run and reads it back after, to show that RunWriter leaves
  // it as it was.
  writer.keyGenerator = "kept";
  RunWriter(table.Host(), table.Data(), ExportJob{table.PathOf("out.bin"), "1;3;", "S <> 'b'", -1, -1}, writer);
  // Kind 1 goes with the integer text, kind 2 with the float text and kind 3 with the titles;
  // every cell, titles included, is right-aligned in these numeric columns, and the kept records
  // move up to output rows 1 and 2.
  EXPECT_EQ(writer.CallsOf("WriteData"),
            (std::vector<std::string>{"WriteData(3,0,0,N,R)", "WriteData(3,0,1,F,R)", "WriteData(1,1,0,7,R)",
                                      "WriteData(2,1,1,1.5,R)", "WriteData(1,2,0,9,R)", "WriteData(2,2,1,2.25,R)"}));
  EXPECT_EQ(writer.keyGenerator, "kept");
}

TEST(RunWriter, StructureGridCellsAreLeftAlignedTextAndEveryRowIsWritten) {
  ExportTable table({fx::MakeField("N", fx::type::kInteger), fx::MakeField("S", fx::type::kString, 0, 10)}, {});
  RecordingWriter writer;
  // Run on the structure grid of a table with no records; the call count below equals the
  // structure's row count, so no structure row is skipped even with the "1;" column list.
  RunWriter(table.Host(), table.Structure(), ExportJob{table.PathOf("out.bin"), "1;", "", -1, -1}, writer);
  const std::vector<std::string> data = writer.CallsOf("WriteData");
  ASSERT_EQ(data.size(), static_cast<std::size_t>(table.Structure().RowCount()));
  // Output row 1, column 0 holds the first field's name, "N".
  EXPECT_EQ(data[1], "WriteData(3,1,0,N,L)");
  for (const std::string& call : data) EXPECT_TRUE(call.starts_with("WriteData(3,") && call.ends_with(",L)")) << call;
}

// A writer failure, or a failure closing the file, reaches the caller after CloseFile and
// EndExport have run; the first error is the one reported.
struct FailureCase {
  const char* name;
  const char* failIn;             // hook that throws, or "" for none
  bool fullDisk;                  // output to /dev/full: closing fails
  const char* message;            // start of the error text that reaches the caller
  std::vector<std::string> tail;  // the last calls
  const char* fileContent;        // what the file holds afterwards (not checked on /dev/full);
                                  // a failed export leaves none
};

class RunWriterFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunWriterFailures, CleanUpRunsAndTheFirstErrorWins) {
  const FailureCase& c = GetParam();
  // Cases that write to /dev/full, where closing the file fails, are skipped on systems that do
  // not have that device.
  if (c.fullDisk && !std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const auto owned = LetterTable(2);
  ExportTable& table = *owned;
  RecordingWriter writer;
  const std::string fileName = c.fullDisk ? "/dev/full" : table.PathOf("out.bin");
  writer.failIn = c.failIn;
  // Makes a complete export leave "A;B;a1;b1;a2;b2;" in the file, so a failure that discards the
  // output is visible as an empty read.
  writer.cellsToFile = true;
  std::string error;
  try {
    RunWriter(table.Host(), table.Data(), ExportJob{fileName, "", "", -1, -1}, writer);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Only the start of the message is compared, so the close-failure text may carry more detail
  // after "Cannot write file /dev/full".
  EXPECT_TRUE(error.starts_with(c.message)) << error;
  ASSERT_GE(writer.calls.size(), c.tail.size());
  // Compares only the last tail.size() calls, since how far the export got before failing differs
  // between cases.
  EXPECT_EQ(
      std::vector<std::string>(writer.calls.end() - static_cast<std::ptrdiff_t>(c.tail.size()), writer.calls.end()),
      c.tail);
  EXPECT_FALSE(writer.IsFileOpen());
  if (!c.fullDisk) {
    // An export that failed before EndExport reads back as empty, while the EndExport case keeps
    // every cell written before that hook threw.
    EXPECT_EQ(ReadWholeFile(fileName), c.fileContent);
  }
}

// The base CloseFile calls BeforeClose and then WriteFileEnd, and EndExport follows, so this is
// the log's tail whenever no clean-up hook throws.
const std::vector<std::string> kCloseAndEnd = {"CloseFile()", "BeforeClose()", "WriteFileEnd()", "EndExport()"};

// A BeforeClose failure skips WriteFileEnd but still reaches EndExport and closes the file; when
// both the writer and the close fail, or the close and EndExport both fail, the earlier error is
// the one raised.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunWriterFailures,
    ::testing::Values(
        FailureCase{"WriteDataLeavesNoFile", "WriteData", false, "WriteData failed", kCloseAndEnd, ""},
        FailureCase{"WriteRowEndLeavesNoFile", "WriteRowEnd", false, "WriteRowEnd failed", kCloseAndEnd, ""},
        FailureCase{"WriteFileBegin", "WriteFileBegin", false, "WriteFileBegin failed", kCloseAndEnd, ""},
        FailureCase{"BeforeCloseStillFreesTheFile",
                    "BeforeClose",
                    false,
                    "BeforeClose failed",
                    {"CloseFile()", "BeforeClose()", "EndExport()"},
                    ""},
        FailureCase{"WriteFileEnd", "WriteFileEnd", false, "WriteFileEnd failed", kCloseAndEnd, ""},
        FailureCase{"EndExportAfterASoundExport", "EndExport", false, "EndExport failed", kCloseAndEnd,
                    "A;B;a1;b1;a2;b2;"},
        FailureCase{"CloseOnAFullDiskIsReported", "", true, "Cannot write file /dev/full", kCloseAndEnd, ""},
        FailureCase{"WriterErrorBeatsTheFullDisk", "WriteRowEnd", true, "WriteRowEnd failed", kCloseAndEnd, ""},
        FailureCase{"EndExportErrorAfterACloseErrorIsDropped", "EndExport", true, "Cannot write file /dev/full",
                    kCloseAndEnd, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RunWriter, FileThatCannotBeCreatedGetsNoFileEnd) {
  const auto owned = LetterTable(1);
  ExportTable& table = *owned;
  RecordingWriter writer;
  // The directory "missing" is never created, so the base CreateFileStream throws
  // std::runtime_error before any file is open.
  const std::string fileName = table.PathOf("missing/out.bin");
  EXPECT_THROW(RunWriter(table.Host(), table.Data(), ExportJob{fileName, "", "", -1, -1}, writer), std::runtime_error);
  // With no file open, CloseFile calls neither BeforeClose nor WriteFileEnd, and WriteFileBegin is
  // never reached, yet EndExport still runs.
  EXPECT_EQ(writer.calls, (std::vector<std::string>{"BeginExport()", "CreateFileStream(" + fileName + ")",
                                                    "CloseFile()", "EndExport()"}));
}

TEST(FormatWriter, BaseHooks) {
  FormatWriter exporter;
  EXPECT_EQ(exporter.MaxColumns(), kNoLimit);
  EXPECT_EQ(exporter.MaxRows(), kNoLimit);
  ExportFont font{"Courier", 12};
  // With setDefaults false the font is left exactly as passed; with true it is replaced by Arial
  // at size 8.
  exporter.InitFont(font, false);
  EXPECT_EQ(font.name, "Courier");
  EXPECT_EQ(font.size, 12);
  exporter.InitFont(font, true);
  EXPECT_EQ(font.name, "Arial");
  EXPECT_EQ(font.size, 8);
  exporter.CloseFile();  // nothing open: nothing to do
  EXPECT_FALSE(exporter.IsFileOpen());
}

TEST(FormatWriter, CreateFileStreamReplacesTheFileAndResetsTheRowCount) {
  ScratchDir dir;
  const std::string path = (dir / "old.bin").string();
  // Old content is present so the test can show that CreateFileStream truncates rather than
  // appends.
  testing::WriteWholeFile(path, "old content");
  RecordingWriter writer;
  writer.CreateFileStream(path);
  // The base WriteRowStart raises RowCount by one on each call, with no header or cell needed.
  writer.WriteRowStart();
  writer.WriteRowStart();
  EXPECT_EQ(writer.RowCount(), 2);
  writer.Stream().Write("new");
  writer.CloseFile();
  EXPECT_EQ(ReadWholeFile(path), "new");
  // A second CloseFile on a closed writer does nothing, so WriteFileEnd stays at one call.
  writer.CloseFile();  // closed already: no second file end
  EXPECT_EQ(writer.CallsOf("WriteFileEnd").size(), 1U);
  // Stream() throws std::logic_error while no file is open, so a stream must be created before any
  // hook writes.
  EXPECT_THROW(writer.Stream(), std::logic_error);
  // Reopening the same path resets RowCount to 0 and truncates the file again; nothing is written
  // before the close, so it reads back empty.
  writer.CreateFileStream(path);
  EXPECT_EQ(writer.RowCount(), 0);
  writer.CloseFile();
  EXPECT_EQ(ReadWholeFile(path), "");
}

}  // namespace
}  // namespace tessaly
