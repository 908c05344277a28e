// The record window (rows of the open table, field questions, column kinds, progress),
// the buffered line writer, and recovering deleted records in a data file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/buffered_file_writer.h"
#include "reader/reader_errors.h"
#include "reader/record_window.h"
#include "reader/recover_deleted.h"
#include "reader/table_reader.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
namespace fx = fixture;
using testing::ReadWholeFile;
using testing::ScratchDir;
using testing::WriteWholeFile;

// Only the string field needs a size here; the integer and date fields keep the default 0.
fx::FieldSpec Field(std::string name, int typeCode, unsigned size = 0) {
  fx::FieldSpec f;
  f.name = std::move(name);
  f.typeCode = typeCode;
  f.size = size;
  return f;
}

// ---------------------------------------------------------------------------------------
// Record window

class RecordWindowTest : public ::testing::Test {
 protected:
  // Three records: a normal one, a deleted one and one with a Null name.
  void SetUp() override {
    // Each test writes a fresh table into its own scratch folder. The second record carries the
    // deleted state, and the third holds Null in both Name and Born.
    path_ = (dir_ / "people.dat").string();
    fx::TableSpec spec;
    spec.fields = {Field("Id", fx::type::kInteger), Field("Name", fx::type::kString, 12),
                   Field("Born", fx::type::kDate)};
    fx::TableWriter writer(path_, spec);
    writer.AppendRecord({std::int64_t{1}, fx::TextValue("Ann"), fx::DateValue(1899, 12, 31)});
    writer.AppendRecord({std::int64_t{2}, fx::TextValue("Bo"), fx::NullValue()}, fx::state::kDeleted);
    writer.AppendRecord({std::int64_t{3}, fx::NullValue(), fx::NullValue()});
    writer.Finish();
  }
  // The row states must be set on the reader before Load, because they decide which records become
  // rows.
  void Load(RowStates states) {
    reader_.loadRowStates = states;
    page_.Load(reader_, path_);
  }

  ScratchDir dir_;
  std::string path_;
  TableReader reader_;
  RecordWindow page_;
};

// Before Load the window has no reader. Counts are 0, field questions give "" or 0, and GetValue
// gives Null instead of failing.
TEST_F(RecordWindowTest, WithoutAReaderThereAreNoFields) {
  EXPECT_EQ(page_.RecordCount(), 0);
  EXPECT_EQ(page_.FieldCount(), 0);
  EXPECT_EQ(page_.FieldName(0), "");
  EXPECT_EQ(page_.FieldType(0), 0);
  EXPECT_EQ(page_.FieldSize(0), 0);
  EXPECT_EQ(page_.GetValue(0, 0).Kind(), VariantKind::Null);
}

TEST_F(RecordWindowTest, HoldsTheDeliveredRowsAndAnswersFieldQuestions) {
  // RowStates::All delivers the deleted record too, so all three records become rows in file
  // order.
  Load(RowStates::All());
  EXPECT_EQ(page_.reader, &reader_);
  EXPECT_EQ(page_.RecordCount(), 3);
  EXPECT_EQ(page_.FieldCount(), 3);
  EXPECT_EQ(page_.FieldName(1), "Name");
  EXPECT_EQ(page_.FieldType(2), 2);
  EXPECT_EQ(page_.FieldSize(1), 12);
  // Field indexes outside 0 to 2, on either side, give "" rather than failing.
  EXPECT_EQ(page_.FieldName(3), "");
  EXPECT_EQ(page_.FieldName(-1), "");

  ASSERT_EQ(page_.rows.Count(), 3);
  EXPECT_TRUE(page_.rows.tracking);
  // GetValue takes the column first, then the row.
  EXPECT_EQ(page_.GetValue(1, 0), Variant::String("Ann"));
  // The date 1899-12-31 reads back as DateTime(1), so that day is day 1 of the date-time count.
  EXPECT_EQ(page_.GetValue(2, 0), Variant::DateTime(1));
  // The Null name stores no cell in row 2, so GetValue falls back to Null.
  EXPECT_EQ(page_.GetValue(1, 2).Kind(), VariantKind::Null) << "a Null field leaves no cell";
  EXPECT_EQ(page_.GetValue(0, 2), Variant::Integer(3));
  // The deleted record keeps its place as row 1 and carries the Deleted state.
  EXPECT_EQ(page_.rows.Row(1).state, RowState::Deleted);
  EXPECT_EQ(page_.rows.Row(0).state, RowState::Normal);
  const std::optional<Cell> id = page_.rows.GetCell(0, 0);
  ASSERT_TRUE(id.has_value());
  // Integer cells are right-aligned.
  EXPECT_EQ(id->alignment, CellAlignment::Right);
  EXPECT_EQ(id->kind, CellKind::Integer);

  // Reset empties the rows and also zeroes both stored counts.
  page_.Reset();
  EXPECT_EQ(page_.rows.Count(), 0);
  EXPECT_EQ(page_.rows.colCount, 0);
  EXPECT_EQ(page_.rows.rowCount, 0);
}

TEST_F(RecordWindowTest, OnlyDeletedRecordsChosenGivesOneRowNumberedZero) {
  // Only the deleted record is delivered, so it becomes row 0 and holds Id 2.
  Load({RowState::Deleted});
  ASSERT_EQ(page_.rows.Count(), 1);
  EXPECT_EQ(page_.GetValue(0, 0), Variant::Integer(2));
  EXPECT_EQ(page_.rows.Row(0).state, RowState::Deleted);
}

TEST_F(RecordWindowTest, StoreCellIgnoresWhatCannotBeACell) {
  // A negative index, on either side, and a Null value are each dropped without storing anything.
  page_.StoreCell(0, -1, Variant::Integer(1), CellAlignment::Left, CellKind::Integer);
  page_.StoreCell(0, 0, Variant::Null(), CellAlignment::Left, CellKind::Empty);
  page_.StoreCell(-4, 0, Variant::Integer(1), CellAlignment::Left, CellKind::Integer);
  EXPECT_EQ(page_.rows.Count(), 0);
  // StoreCell and rows.GetCell take their two indexes in opposite orders: the cell stored with (2,
  // 1) is read with (1, 2). Its alignment and kind are kept as given.
  page_.StoreCell(2, 1, Variant::String("x"), CellAlignment::Centre, CellKind::Memo);
  const std::optional<Cell> cell = page_.rows.GetCell(1, 2);
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(cell->alignment, CellAlignment::Centre);
  EXPECT_EQ(cell->kind, CellKind::Memo);
}

// What the progress view was told, in order.
class RecordingProgress : public ProgressView {
 public:
  // Each call is recorded as one string, so the expected order can be compared as a single list.
  void Show(const std::string& caption) override { calls.push_back("show " + caption); }
  void Update(const std::string& text, std::int64_t position, std::int64_t maximum) override {
    calls.push_back("update " + text + " " + std::to_string(position) + " " + std::to_string(maximum));
  }
  void Hide() override { calls.push_back("hide"); }
  std::vector<std::string> calls;
};

TEST(RecordWindowProgress, ShowsUpdatesAndHidesOnlyInThatOrder) {
  RecordWindow page;
  RecordingProgress view;
  page.SetProgressView(&view);
  // An update or hide before any Show reaches no view.
  page.UpdateProgress("early", 1, 2);  // nothing shown yet
  page.HideProgress();
  page.updateCounter = 9;
  // ShowProgress sets updateCounter back to 0 whatever it held, here 9.
  page.ShowProgress("Loading");
  EXPECT_EQ(page.updateCounter, 0);
  // A second Show and a second Hide while already in that state are ignored. The update text gets
  // " (position/maximum)" appended.
  page.ShowProgress("Again");  // already shown
  page.UpdateProgress("Reading records", 3, 10);
  page.HideProgress();
  page.HideProgress();
  EXPECT_FALSE(page.ProgressShown());
  EXPECT_EQ(view.calls, (std::vector<std::string>{"show Loading", "update Reading records (3/10) 3 10", "hide"}));
}

// ---------------------------------------------------------------------------------------
// Column kinds

struct KindCase {
  std::int32_t typeCode;
  std::int32_t subtypePosition;
  std::int32_t kind;
};

TEST(ColumnKind, ByTypeCodeThenOverriddenBySubtype) {
  // The first block maps each type code at subtype position 0. The next shows that only the low 7
  // bits count: 135 acts as 7, 130 as 2, 128 + 3 as 3, and 255 as 127, which has no kind of its
  // own and gives 1.
  const KindCase cases[] = {
      // By type code, subtype position 0.
      {1, 0, 1},
      {2, 0, 2},
      {3, 0, 9},
      {4, 0, 7},
      {5, 0, 3},
      {12, 0, 3},
      {6, 0, 4},
      {13, 0, 4},
      {18, 0, 4},
      {19, 0, 4},
      {7, 0, 6},
      {14, 0, 6},
      {8, 0, 16},
      {9, 0, 17},
      {15, 0, 17},
      {10, 0, 13},
      {11, 0, 14},
      {16, 0, 1},
      {17, 0, 1},
      {20, 0, 1},
      {23, 0, 1},
      {24, 0, 1},
      {0, 0, 1},
      // Only the low 7 bits of the type code count.
      {135, 0, 6},
      {130, 0, 2},
      {128 + 3, 7, 12},
      {255, 0, 1},
      // The subtype position decides where it has a kind.
      {7, 2, 5},
      {3, 3, 8},
      {3, 4, 9},
      {3, 9, 9},
      {3, 5, 10},
      {3, 6, 11},
      {3, 8, 11},
      {3, 11, 11},
      {3, 7, 12},
      {6, 10, 15},
      {1, 2, 5},
      {6, 7, 12},
      // Positions without a kind of their own keep the type's.
      {3, 1, 9},
      {6, 12, 4},
      {7, 20, 6},
  };
  // A subtype position with a kind of its own overrides the type's kind. Any other position keeps
  // the type's kind.
  for (const KindCase& c : cases)
    EXPECT_EQ(ColumnKind(c.typeCode, c.subtypePosition), c.kind) << c.typeCode << "/" << c.subtypePosition;
  // Of the kinds checked here, 8 and 10 count as memo kinds and 9 and 12 do not.
  EXPECT_TRUE(IsMemoColumnKind(8));
  EXPECT_TRUE(IsMemoColumnKind(10));
  EXPECT_FALSE(IsMemoColumnKind(9));
  EXPECT_FALSE(IsMemoColumnKind(12));
}

// ---------------------------------------------------------------------------------------
// Buffered line writer

// Bytes handed to the system so far: the writer's temporary file is the only file there.
std::uintmax_t SizeOnDisk(const fs::path& path) {
  // This sums every file in the folder. The writer writes under a temporary name, and the target
  // exists only after Close.
  std::uintmax_t size = 0;
  for (const auto& entry : fs::directory_iterator(path.parent_path())) size += entry.file_size();
  return size;
}

TEST(BufferedFileStream, LongLineGoesStraightToTheFileAndAShortOneIsBuffered) {
  ScratchDir dir;
  const fs::path path = dir / "out.txt";
  BufferedFileWriter out(path.string());
  const std::string longLine(40000, 'L');
  // 40000 bytes plus CR LF are 40002, more than the 32768-byte buffer, so the line goes straight
  // to disk and nothing is buffered. "short" plus CR LF is 7 bytes and stays in the buffer.
  out.WriteLine(longLine);
  EXPECT_EQ(out.Buffered(), 0u);
  EXPECT_EQ(SizeOnDisk(path), 40002u);
  out.WriteLine("short");
  EXPECT_EQ(out.Buffered(), 7u);
  EXPECT_EQ(SizeOnDisk(path), 40002u);
  out.Close();
  EXPECT_EQ(ReadWholeFile(path), longLine + "\r\nshort\r\n");
}

struct FillStep {
  std::size_t textLength;
  std::uintmax_t onDisk;  // after the line
  std::size_t buffered;
};

TEST(BufferedFileStream, FlushesOnlyWhenTheNextLineWouldFillTheBuffer) {
  ScratchDir dir;
  const fs::path path = dir / "out.txt";
  BufferedFileWriter out(path.string());
  // Each line adds its text plus 2 bytes for CR LF. A flush happens when the buffered bytes plus
  // the next line would reach 32768. A line that alone reaches that size is written directly after
  // the flush.
  const FillStep steps[] = {
      {32764, 0, 32766},                  // 32766 bytes: still below the capacity of 32768
      {0, 32766, 2},                      // 32766 + 2 reaches the capacity: flushed first, then buffered
      {32763, 32766, 32767},              // 2 + 32765 stays below
      {32766, 32766 + 32767 + 32768, 0},  // flushed, and 32768 bytes do not fit: written directly
      {1, 32766 + 32767 + 32768, 3},
  };
  std::string expected;
  for (const FillStep& step : steps) {
    // The fill letter follows the number of bytes written so far, so each line differs and
    // misplaced bytes show in the final comparison.
    const std::string text(step.textLength, static_cast<char>('a' + expected.size() % 26));
    out.WriteLine(text);
    expected += text + "\r\n";
    EXPECT_EQ(SizeOnDisk(path), step.onDisk) << step.textLength;
    EXPECT_EQ(out.Buffered(), step.buffered) << step.textLength;
  }
  out.Close();
  EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(BufferedFileStream, EveryLineEndsWithCrLf) {
  ScratchDir dir;
  const fs::path path = dir / "out.txt";
  BufferedFileWriter out(path.string());
  out.WriteLine("first");
  out.WriteLine("");
  // An embedded "\n" is kept as is; only CR LF is appended. An empty text still gives a bare CR
  // LF.
  out.WriteLine("has\nnewline");
  out.Close();
  EXPECT_EQ(ReadWholeFile(path), "first\r\n\r\nhas\nnewline\r\n");
}

// The file appears whole at Close: before, and when the writer is dropped without Close (a
// failed export), the name keeps its old file, or stays free, and no temporary file stays.
TEST(BufferedFileStream, TheFileIsReplacedWholeOrNotAtAll) {
  // The rule must hold whether or not the target existed before.
  for (const bool existed : {false, true}) {
    ScratchDir dir;
    const fs::path path = dir / "out.txt";
    if (existed) std::ofstream(path) << "old";
    const std::string before = existed ? "old" : "";
    {
      BufferedFileWriter dropped(path.string());
      // The 40000-byte line is written at once to the temporary file, yet the target keeps its old
      // state until Close. Dropping the writer then leaves no temporary file.
      dropped.WriteLine(std::string(40000, 'x'));
      EXPECT_EQ(fs::exists(path), existed);
      if (existed) {
        EXPECT_EQ(ReadWholeFile(path), before);
      }
    }
    EXPECT_EQ(fs::exists(path), existed);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), existed ? 1 : 0);
    // Two writers to one name: each file is whole, the last one closed wins.
    BufferedFileWriter first(path.string());
    BufferedFileWriter second(path.string());
    first.WriteLine(std::string(50000, '1'));
    second.WriteLine(std::string(60000, '2'));
    second.Close();
    first.Close();
    EXPECT_EQ(ReadWholeFile(path), std::string(50000, '1') + "\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  }
}

TEST(BufferedFileStream, UnwritableTargetsAreReported) {
  try {
    // The constructor already fails for a missing folder, and the message names the path.
    BufferedFileWriter out("/nonexistent-dir/out.txt");
    FAIL() << "a file in a missing folder was created";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/out.txt"), std::string::npos) << e.what();
  }

  // /dev/full opens but fails every write. A short line only fills the buffer, so the error shows
  // at Close. A second Close does not throw, and WriteLine after Close does.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
  BufferedFileWriter full("/dev/full");
  full.WriteLine("buffered, so no error yet");
  try {
    full.Close();
    FAIL() << "a failed write was not reported";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(full.Close()) << "closing twice";
  EXPECT_THROW(full.WriteLine("after close"), std::runtime_error);

  BufferedFileWriter direct("/dev/full");
  // A line larger than the buffer is written directly, so its failure must surface from WriteLine
  // itself.
  EXPECT_THROW(direct.WriteLine(std::string(40000, 'x')), std::runtime_error) << "a direct write failed silently";
}

// ---------------------------------------------------------------------------------------
// Recovering deleted records

using FileTime = fs::file_time_type;

// A file's bytes, modification time and mode, to show that nothing touched it.
struct FileState {
  std::string bytes;
  FileTime modified;
  fs::perms perms;
  // Equality compares bytes, modification time and permissions together.
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& path) {
  return {ReadWholeFile(path), fs::last_write_time(path), fs::status(path).permissions()};
}

// Sets an old modification time, so that any rewrite shows.
void BackDate(const fs::path& path) { fs::last_write_time(path, FileTime::clock::now() - std::chrono::hours(48)); }

// Names are sorted so the listing can be compared with a fixed list.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Records with the given state bytes; optionally a last record cut to 3 bytes.
fs::path WriteTable(const ScratchDir& dir, int versionCode, const std::vector<std::uint8_t>& states,
                    std::optional<std::uint8_t> cutLastState = std::nullopt, bool encrypted = false) {
  // Record i holds i and "n" followed by i, with state byte states[i]. The cut record is its state
  // byte and two more bytes, shorter than a full record.
  const fs::path path = dir / "table.dat";
  fx::TableSpec spec;
  spec.versionCode = versionCode;
  if (encrypted) spec.password = "pw";
  spec.fields = {Field("Nr", fx::type::kInteger), Field("Name", fx::type::kString, 6)};
  fx::TableWriter writer(path, spec);
  for (std::size_t i = 0; i < states.size(); ++i)
    writer.AppendRecord({static_cast<std::int64_t>(i), fx::TextValue("n" + std::to_string(i))}, states[i]);
  if (cutLastState) writer.AppendRawRecord(std::string{static_cast<char>(*cutLastState), '\1', '\x63'});
  writer.Finish();
  return path;
}

struct RecoverCase {
  const char* label;
  int versionCode;
  std::size_t headerAndDefinitions;
};
void PrintTo(const RecoverCase& c, std::ostream* os) { *os << c.label; }

class RecoverStates : public ::testing::TestWithParam<RecoverCase> {};

TEST_P(RecoverStates, EveryNonZeroStateBecomesZeroAndNothingElseChanges) {
  const RecoverCase& c = GetParam();
  ScratchDir dir;
  const std::vector<std::uint8_t> states = {0, 1, 2, 7, 0, 1};
  const fs::path path = WriteTable(dir, c.versionCode, states, std::uint8_t{1});
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string before = ReadWholeFile(path);
  // One state byte plus the stored widths of the two fields give 14 bytes per record.
  const std::size_t recordSize = 1 + (1 + 4) + (1 + 7);

  std::vector<std::string> prompts;
  // The callback answers the overwrite question; returning true lets recovery go on.
  const RecoveryResult result = RecoverDeletedRecords(path.string(), [&](const std::string& prompt) {
    prompts.push_back(prompt);
    return true;
  });
  EXPECT_EQ(result, RecoveryResult::Recovered);
  EXPECT_EQ(prompts,
            (std::vector<std::string>{"An original file (" + path.string() + ") will be overriden. To continue?"}));

  std::string expected = before;
  // Every state byte, including the cut record's at i == states.size(), must become zero, and
  // nothing else may change. For code 6 the header and definitions take 512 + 2 * 768 = 2048
  // bytes, so the fourth record's state byte is at 2048 + 3 * 14 = 2090.
  for (std::size_t i = 0; i <= states.size(); ++i) expected[c.headerAndDefinitions + i * recordSize] = '\0';
  const std::string after = ReadWholeFile(path);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
    ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(after[i])),
              static_cast<int>(static_cast<unsigned char>(expected[i])))
        << "byte " << i;
  // The rewritten file keeps the mode set above. Besides the table, only the table.blb that the
  // fixture writer created remains.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"table.blb", "table.dat"})) << "a temporary file was left";

  // The recovered table reads every record as a normal one.
  TableReader reader;
  RecordWindow page;
  page.Load(reader, path.string());
  // The six records plus the cut one all read back, giving 7 rows.
  EXPECT_EQ(page.rows.Count(), static_cast<std::int32_t>(states.size()) + 1);
}

// Each case's offset is its header (127 or 512 bytes) plus two field definitions of 265 or 768
// bytes. For code 2 that gives 127 + 530 = 657.
INSTANTIATE_TEST_SUITE_P(Cases, RecoverStates,
                         ::testing::Values(RecoverCase{"Code2ShortDefinitions", 2, 127 + 2 * 265},
                                           RecoverCase{"Code4OldLongDefinitions", 4, 127 + 2 * 768},
                                           RecoverCase{"Code6", 6, 512 + 2 * 768},
                                           RecoverCase{"Code7UsesTheCurrentHeader", 7, 512 + 2 * 768}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(RecoverDeletedRecords, NothingToRecoverLeavesTheFileUntouched) {
  ScratchDir dir;
  // All state bytes are zero, so the result is NothingToRecover. The modification time, set back
  // 48 hours, shows that no rewrite happened.
  const fs::path path = WriteTable(dir, 6, {0, 0, 0});
  BackDate(path);
  const FileState before = StateOf(path);
  EXPECT_EQ(RecoverDeletedRecords(path.string(), [](const std::string&) { return true; }),
            RecoveryResult::NothingToRecover);
  EXPECT_TRUE(StateOf(path) == before);
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"table.blb", "table.dat"}));
  EXPECT_STREQ(recovery_texts::kNoDeletedRecords, "Deleted records not found.");
}

TEST(RecoverDeletedRecords, DecliningTheQuestionLeavesTheFileUntouched) {
  ScratchDir dir;
  const fs::path path = WriteTable(dir, 6, {0, 1, 2});
  BackDate(path);
  const FileState before = StateOf(path);
  int asked = 0;
  // Declining the one question gives Cancelled and leaves bytes, time and mode as they were.
  EXPECT_EQ(RecoverDeletedRecords(path.string(),
                                  [&](const std::string&) {
                                    ++asked;
                                    return false;
                                  }),
            RecoveryResult::Cancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(StateOf(path) == before);
}

struct RefusedCase {
  const char* label;
  std::string bytes;  // empty: a table of this version code, encrypted, with deleted records
  const char* messagePart;
  // This is used only when bytes is empty; it picks the version code of the encrypted table.
  int encryptedVersion = 6;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class RecoverRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RecoverRefused, FilesThatAreNotPlainTablesAreRefusedUntouched) {
  const RefusedCase& c = GetParam();
  ScratchDir dir;
  fs::path path = dir / "table.dat";
  // An encrypted table comes with its table.blb, two files, while raw bytes make one file. The
  // expected count below depends on this.
  if (c.bytes.empty()) {
    path = WriteTable(dir, c.encryptedVersion, {0, 1, 2}, std::nullopt, true);
  } else {
    WriteWholeFile(path, c.bytes);
  }
  BackDate(path);
  const FileState before = StateOf(path);
  try {
    RecoverDeletedRecords(path.string(), [](const std::string&) { return true; });
    FAIL() << "the file was accepted";
  } catch (const TableFileError& e) {
    // The error must name both the path and the reason.
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
  }
  EXPECT_TRUE(StateOf(path) == before);
  EXPECT_EQ(FilesIn(dir.Path()).size(), c.bytes.empty() ? 2u : 1u) << "a temporary file was left";
}

std::string TextFile() {
  std::string text;
  while (text.size() < 700) text += "This is a text file, not a table.\n";
  return text;
}

// Its own comments set record size 10 and three field definitions, with byte 8 set to 6. Only one
// 10-byte record follows the 512 bytes, so the definitions would lie past the end.
std::string HeaderWithFieldsPastTheEnd() {
  std::string bytes(512, '\0');
  bytes[8] = 6;
  bytes[45] = 10;  // record size 10
  bytes[47] = 3;   // three field definitions, none stored
  return bytes + std::string(10, '\1');
}

// A six-byte file is under the nine-byte minimum. Nine bytes of 6 plus 100 bytes are shorter than
// the header they announce.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoverRefused,
    ::testing::Values(RefusedCase{"EncryptedTable", "", "encrypted"},
                      RefusedCase{"OldEncryptedTable", "", "encrypted", 4},
                      RefusedCase{"ShorterThanNineBytes", "DBISAM", "too short"},
                      RefusedCase{"ShorterThanItsHeader", std::string(9, '\6') + std::string(100, 'x'), "too short"},
                      RefusedCase{"TextFile", TextFile(), "cannot be recovered"},
                      RefusedCase{"DefinitionsPastTheEnd", HeaderWithFieldsPastTheEnd(), "field definitions"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(RecoverDeletedRecords, DataFileReachedThroughASymbolicLinkIsRecoveredWhereItLies) {
  ScratchDir dir;
  fs::create_directory(dir / "real");
  const fs::path real = WriteTable(dir, 6, {0, 1});
  fs::rename(real, dir / "real" / "table.dat");
  fs::create_symlink(fs::path("real") / "table.dat", dir / "link.dat");
  // A null callback is accepted, and recovery goes on without a question.
  EXPECT_EQ(RecoverDeletedRecords((dir / "link.dat").string(), nullptr), RecoveryResult::Recovered);
  // The link is followed: the real file is rewritten in its own folder, and the link stays a link.
  EXPECT_TRUE(fs::is_symlink(dir / "link.dat")) << "the link was replaced by a copy";
  const std::string recovered = ReadWholeFile(dir / "real" / "table.dat");
  ASSERT_GT(recovered.size(), 512u + 2 * 768 + 14);
  // Offset 512 + 2 * 768 + 14 is the second record's state byte, written as 1 and now zero.
  EXPECT_EQ(recovered[512 + 2 * 768 + 14], '\0') << "the linked table still has its deleted record";
  EXPECT_EQ(FilesIn(dir / "real"), (std::vector<std::string>{"table.dat"}));
}

TEST(RecoverDeletedRecords, MissingFileIsReported) {
  ScratchDir dir;
  // A missing file raises TableFileError and creates nothing in the folder.
  EXPECT_THROW(RecoverDeletedRecords((dir / "missing.dat").string(), nullptr), TableFileError);
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

}  // namespace
}  // namespace tessaly
