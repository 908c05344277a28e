// The table reader on small tables written for each test: which record states become
// rows, cancelling a load, reading on demand, both header generations and their field
// definitions, field names, blob references, and opening encrypted tables.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/reader_errors.h"
#include "reader/record_window.h"
#include "reader/table_reader.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace tessaly {
namespace {

namespace fx = fixture;
using testing::ScratchDir;

// Short aliases for the three row states, so each parameter row below fits on one line.
constexpr auto kNormal = RowState::Normal;
constexpr auto kDeleted = RowState::Deleted;
constexpr auto kError = RowState::Error;

// Builds a field definition for the fixture writer; size and subType default to 0 and
// fx::subtype::kNone, so only string fields pass a length and only blob fields pass a subtype.
fx::FieldSpec Field(std::string name, int typeCode, unsigned size = 0, int subType = fx::subtype::kNone) {
  fx::FieldSpec f;
  f.name = std::move(name);
  f.typeCode = typeCode;
  f.size = size;
  f.subType = subType;
  return f;
}

// Wraps an integer as a FixtureValue, so a record's initializer list can mix Int(...) with
// fx::TextValue(...) and other fixture values.
fx::FixtureValue Int(std::int64_t v) { return v; }

// A reader whose cells land in a record window, loaded the way the viewer loads.
class ReaderTest : public ::testing::Test {
 protected:
  // Every table a test writes lands in the scratch directory that the fixture owns.
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Loads through the record window so that any reader settings made before the call
  // (loadRowStates, onLoadProgress, loadBlobs) take effect.
  void Open(const std::string& path) { page_.Load(reader_, path); }

  // Column `column` of every row of the record window, as integers.
  std::vector<std::int64_t> IntegersIn(std::int32_t column) const {
    // Rows are walked in window order, so the result lists each kept record's value in the order
    // the record became a row.
    std::vector<std::int64_t> values;
    for (std::int32_t r = 0; r < page_.rows.Count(); ++r) values.push_back(page_.GetValue(column, r).AsInteger());
    return values;
  }
  // The state stored with each row of the window, in row order; tests compare it with the state
  // bytes the fixture wrote.
  std::vector<RowState> States() const {
    std::vector<RowState> states;
    for (std::int32_t r = 0; r < page_.rows.Count(); ++r) states.push_back(page_.rows.Row(r).state);
    return states;
  }

  // dir_ is declared first, so the scratch directory is built before reader_ and page_ and is
  // destroyed after them.
  ScratchDir dir_;
  TableReader reader_;
  RecordWindow page_;
};

// Records numbered 0..6 with the state bytes 0, 1, 2, 1, 7, 1, 0.
std::string WriteStatesTable(const ScratchDir& dir) {
  // Each record i holds Nr = i and Name = "r" + i, so any row can be traced back to its record by
  // value: the record with state byte 7 holds 4 and "r4".
  const std::string path = (dir / "states.dat").string();
  fx::TableSpec spec;
  spec.fields = {Field("Nr", fx::type::kInteger), Field("Name", fx::type::kString, 10)};
  fx::TableWriter writer(path, spec);
  // The state byte written for each record, by index.
  const std::uint8_t states[] = {0, 1, 2, 1, 7, 1, 0};
  for (std::int64_t i = 0; i < 7; ++i) writer.AppendRecord({Int(i), fx::TextValue("r" + std::to_string(i))}, states[i]);
  writer.Finish();
  return path;
}

// ---------------------------------------------------------------------------------------
// Record states

struct StatesCase {
  // load is the state set handed to the reader; records lists the Nr values expected as rows 0, 1,
  // 2, ... in that order, and states lists their expected states.
  const char* label;
  RowStates load;
  std::vector<std::int64_t> records;
  std::vector<RowState> states;
};
// Makes gtest print only the case label when a parameterized case fails, not the whole struct.
void PrintTo(const StatesCase& c, std::ostream* os) { *os << c.label; }

class LoadRowStates : public ReaderTest, public ::testing::WithParamInterface<StatesCase> {};

// The Name column is checked against the same row's Nr, so a row whose two cells came from
// different records would fail.
TEST_P(LoadRowStates, OnlyChosenStatesBecomeRowsNumberedFromZero) {
  const StatesCase& c = GetParam();
  reader_.loadRowStates = c.load;
  Open(WriteStatesTable(dir_));
  // The row count must equal the number of kept records; skipped records leave no gaps in the row
  // numbering.
  EXPECT_EQ(page_.rows.Count(), static_cast<std::int32_t>(c.records.size()));
  EXPECT_EQ(IntegersIn(0), c.records);
  EXPECT_EQ(States(), c.states);
  for (std::int32_t r = 0; r < page_.rows.Count(); ++r)
    EXPECT_EQ(page_.GetValue(1, r).AsString(), "r" + std::to_string(c.records[static_cast<std::size_t>(r)]));
}

// With state bytes 0, 1, 2, 1, 7, 1, 0: byte 1 marks records 1, 3 and 5 as deleted, byte 2 marks
// record 2 as an error, and bytes 0 and 7 both count as normal (records 0, 4, 6). Mixed sets keep
// file order, and an empty set gives an empty window.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRowStates,
    ::testing::Values(StatesCase{"OnlyDeleted", {kDeleted}, {1, 3, 5}, {kDeleted, kDeleted, kDeleted}},
                      StatesCase{"OnlyNormalSkipsErrorRecords", {kNormal}, {0, 4, 6}, {kNormal, kNormal, kNormal}},
                      StatesCase{"OnlyError", {kError}, {2}, {kError}},
                      StatesCase{
                          "DeletedAndError", {kDeleted, kError}, {1, 2, 3, 5}, {kDeleted, kError, kDeleted, kDeleted}},
                      StatesCase{"All",
                                 RowStates::All(),
                                 {0, 1, 2, 3, 4, 5, 6},
                                 {kNormal, kDeleted, kError, kDeleted, kNormal, kDeleted, kNormal}},
                      StatesCase{"None", {}, {}, {}}),
    [](const auto& p) { return std::string(p.param.label); });

// Loads all records at once and checks the order of callbacks: for each kept row, both of its
// cells must arrive before its state is reported. Kept rows are numbered 0, 1, 2, although they
// come from file records 1, 3 and 5.
TEST_F(ReaderTest, StateChangesAreReportedForKeptRecordsOnlyAfterTheirCells) {
  reader_.loadRowStates = {kDeleted};
  const std::string path = WriteStatesTable(dir_);
  // A new reader reads on demand (asserted in a later test), so this switch is what makes
  // ReadContent read the records too.
  reader_.onDemand = false;
  page_.Attach(reader_);
  std::vector<std::pair<std::int32_t, RowState>> reported;
  std::int32_t cellsOfRow = 0;
  // Counts only the cells of the row that is due to be reported next, which is the row whose
  // number equals the count of reports so far.
  reader_.onCell = [&](std::int32_t row, std::int32_t, const Variant&, CellAlignment, CellKind) {
    if (row == static_cast<std::int32_t>(reported.size())) ++cellsOfRow;
  };
  // Two cells are expected because the table has two fields; the counter then starts again for the
  // next row.
  reader_.onRowState = [&](std::int32_t row, RowState status) {
    EXPECT_EQ(cellsOfRow, 2) << "row " << row << " was reported before all its cells";
    cellsOfRow = 0;
    reported.emplace_back(row, status);
  };
  FileStream stream(path);
  reader_.ReadContent(stream);
  EXPECT_EQ(reported, (std::vector<std::pair<std::int32_t, RowState>>{{0, kDeleted}, {1, kDeleted}, {2, kDeleted}}));
}

// ---------------------------------------------------------------------------------------
// Progress, cancelling and reading on demand

TEST_F(ReaderTest, LoweringLastRowInsideProgressStopsTheLoadAndKeepsTheRowsRead) {
  // Ten one-field records; each progress call reports its position together with a total of 10.
  const std::string path = PathOf("ten.dat");
  fx::TableSpec spec;
  spec.fields = {Field("Nr", fx::type::kInteger)};
  fx::TableWriter writer(path, spec);
  for (std::int64_t i = 0; i < 10; ++i) writer.AppendRecord({Int(i)});
  writer.Finish();

  std::vector<std::int64_t> positions;
  reader_.onLoadProgress = [&](std::int64_t position, std::int64_t total) {
    EXPECT_EQ(total, 10);
    positions.push_back(position);
    // Once progress has reported position 3, lowering lastRecord below that position ends the
    // load.
    if (position == 3) reader_.lastRecord = 2;  // what the Cancel button does
  };
  Open(path);
  // The record at position 3 is still delivered, so four progress calls and four rows remain even
  // though lastRecord was set to 2.
  EXPECT_EQ(positions, (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(IntegersIn(0), (std::vector<std::int64_t>{0, 1, 2, 3}));
}

// In on-demand mode, ReadContent reads only the header and the field definitions; it fires no
// progress events and creates no rows.
TEST_F(ReaderTest, OnDemandReadsOnlyHeaderAndDefinitionsAndLeavesRecordsToTheOwner) {
  const std::string path = WriteStatesTable(dir_);
  ASSERT_TRUE(reader_.onDemand) << "a new reader reads on demand";
  std::int32_t progressEvents = 0;
  reader_.onLoadProgress = [&](std::int64_t, std::int64_t) { ++progressEvents; };
  page_.Attach(reader_);
  FileStream stream(path);
  reader_.ReadContent(stream);
  EXPECT_EQ(progressEvents, 0);
  EXPECT_EQ(page_.rows.Count(), 0);
  // With two fields, the stream stops at 512 + 2 × 768 = 2048, where the first record begins.
  EXPECT_EQ(stream.Position(), 512u + 2u * 768u) << "the stream must wait at the first record";
  EXPECT_EQ(reader_.GetHeader().recordCount, 7);
  ASSERT_EQ(reader_.FieldDefs().size(), 2u);

  // Each call reads the record at the stream's position; only normal records are kept.
  EXPECT_TRUE(reader_.ReadRecord(0, 0));
  // A record that is skipped still moves the stream forward, so the next call reads the next
  // record in the file.
  EXPECT_FALSE(reader_.ReadRecord(1, 1)) << "deleted";
  EXPECT_FALSE(reader_.ReadRecord(2, 1)) << "error";
  EXPECT_FALSE(reader_.ReadRecord(3, 1)) << "deleted";
  EXPECT_TRUE(reader_.ReadRecord(4, 1)) << "state byte 7 is a normal record";
  // One progress event is fired per ReadRecord call, whether or not the record is kept: five calls
  // give 5.
  EXPECT_EQ(progressEvents, 5);
  // Only records 0 and 4 became rows, numbered 0 and 1.
  EXPECT_EQ(IntegersIn(0), (std::vector<std::int64_t>{0, 4}));
  EXPECT_EQ(States(), (std::vector<RowState>{kNormal, kNormal}));
}

// ---------------------------------------------------------------------------------------
// Header generations and field definitions

struct VersionTextCase {
  int code;
  const char* text;
};

// Codes 0 to 6 map to fixed release strings; codes above that, such as 7 and 255, print as their
// plain number.
TEST(VersionText, EveryCodeHasItsText) {
  const VersionTextCase cases[] = {{0, "1.00"}, {1, "1.02"}, {2, "1.04"}, {3, "1.08"}, {4, "2.00"},
                                   {5, "3.00"}, {6, "4.00"}, {7, "7"},    {255, "255"}};
  for (const VersionTextCase& c : cases) EXPECT_EQ(VersionText(c.code), c.text) << c.code;
}

// Reads the same file twice: first directly with ReadContent to inspect the header, then through
// the window to get the rows.
TEST_F(ReaderTest, VersionCodeSevenReadsTheCurrentHeader) {
  const std::string path = PathOf("seven.dat");
  fx::TableSpec spec;
  spec.versionCode = 7;
  spec.description = "seventh";
  spec.fields = {Field("Nr", fx::type::kInteger), Field("Text", fx::type::kString, 5)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({Int(70), fx::TextValue("abc")});
  writer.AppendRecord({Int(71), fx::TextValue("de")});
  writer.Finish();

  FileStream stream(path);
  reader_.ReadContent(stream);  // on demand: stops at the first record
  // Version code 7 stops at the same 2048-byte position as the default header, with two field
  // definitions.
  EXPECT_EQ(stream.Position(), 512u + 2u * 768u);
  EXPECT_EQ(reader_.VersionText(), "7");
  EXPECT_EQ(reader_.GetHeader().version, 7);
  EXPECT_EQ(reader_.GetHeader().description, "seventh");
  EXPECT_EQ(reader_.GetHeader().recordCount, 2);

  // A second load of the same path, through the window; the values 70 and 71 prove that the
  // records are read under this header.
  Open(path);
  EXPECT_EQ(IntegersIn(0), (std::vector<std::int64_t>{70, 71}));
  // "de" is shorter than the field's size of 5 and reads back without padding.
  EXPECT_EQ(page_.GetValue(1, 1).AsString(), "de");
}

// An old header (code 2) with nextEndRecord set to 1 reports a record count of 0, yet records are
// read until the data ends.
TEST_F(ReaderTest, OldHeaderWithNextEndingRecordOneHasNoRecordsButItsRecordsAreRead) {
  const std::string path = PathOf("old.dat");
  fx::TableSpec spec;
  spec.versionCode = 2;
  spec.nextEndRecord = 1;
  spec.fields = {Field("Nr", fx::type::kInteger)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({Int(5)});
  writer.AppendRecord({Int(6)});
  writer.Finish();

  std::vector<std::int64_t> totals;
  reader_.onLoadProgress = [&](std::int64_t, std::int64_t total) { totals.push_back(total); };
  Open(path);
  EXPECT_EQ(reader_.GetHeader().recordCount, 0);
  EXPECT_EQ(reader_.GetHeader().nextEndRecord, 1);
  // Each of the two records fires one progress call, and both calls carry the header's total of 0.
  EXPECT_EQ(totals, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(IntegersIn(0), (std::vector<std::int64_t>{5, 6}));
}

// storedDataSize is written into the definition by the fixture when it is set and left out when it
// is nullopt; expectedDataSize is what the reader must report.
struct DataSizeCase {
  const char* label;
  int versionCode;
  std::optional<unsigned> storedDataSize;
  unsigned expectedDataSize;
};
void PrintTo(const DataSizeCase& c, std::ostream* os) { *os << c.label; }

class StringDataSize : public ReaderTest, public ::testing::WithParamInterface<DataSizeCase> {};

// For codes 0 to 5, a 20-character string field gets a data size of 21 whether or not a size is
// stored; code 6 keeps the stored 30. The integer that follows must be found at that offset, so a
// wrong size would misread the -9.
TEST_P(StringDataSize, OldTablesComputeItCurrentOnesKeepTheStoredOne) {
  const DataSizeCase& c = GetParam();
  const std::string path = PathOf("t.dat");
  fx::TableSpec spec;
  spec.versionCode = c.versionCode;
  fx::FieldSpec text = Field("Text", fx::type::kString, 20);
  text.dataSize = c.storedDataSize;
  spec.fields = {text, Field("After", fx::type::kInteger)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({fx::TextValue("twenty characters!!!"), Int(-9)});
  writer.Finish();

  Open(path);
  ASSERT_EQ(reader_.FieldDefs().size(), 2u);
  EXPECT_EQ(reader_.FieldDefs()[0].dataSize, c.expectedDataSize);
  EXPECT_EQ(reader_.FieldDefs()[1].dataSize, 4u);
  EXPECT_EQ(page_.GetValue(0, 0).AsString(), "twenty characters!!!");
  EXPECT_EQ(page_.GetValue(1, 0).AsInteger(), -9) << "the next field is found after the computed size";
}

INSTANTIATE_TEST_SUITE_P(Cases, StringDataSize,
                         ::testing::Values(DataSizeCase{"Code0", 0, std::nullopt, 21},
                                           DataSizeCase{"Code2", 2, std::nullopt, 21},
                                           DataSizeCase{"Code3OldLongLayout", 3, std::nullopt, 21},
                                           DataSizeCase{"Code5", 5, std::nullopt, 21},
                                           DataSizeCase{"Code6KeepsStoredSize", 6, 30u, 30}),
                         [](const auto& p) { return std::string(p.param.label); });

struct BlobSubtypeCase {
  const char* label;
  int versionCode;
  // Expected subType of each definition, in the same order as the stored subtypes.
  std::vector<int> expected;  // for the stored subtypes 24, 22, 26, 99, 23, 0, 33
};
void PrintTo(const BlobSubtypeCase& c, std::ostream* os) { *os << c.label; }

class BlobSubtypes : public ReaderTest, public ::testing::WithParamInterface<BlobSubtypeCase> {};

// With codes 1, 4 and 5, the stored subtypes 24, 23 and 33 come back as 0, while 22, 26, 99 and 0
// pass through unchanged; code 6 returns every subtype as stored.
TEST_P(BlobSubtypes, OldTablesKeepOnlyPlainMemoAndGraphicBlobs) {
  const BlobSubtypeCase& c = GetParam();
  const std::string path = PathOf("blobs.dat");
  fx::TableSpec spec;
  spec.versionCode = c.versionCode;
  for (int subtype : {24, 22, 26, 99, 23, 0, 33})
    spec.fields.push_back(Field("B" + std::to_string(subtype), fx::type::kBlob, 0, subtype));
  fx::TableWriter writer(path, spec);
  // No records are needed, because the on-demand ReadContent below stops after the definitions.
  writer.Finish();

  FileStream stream(path);
  reader_.ReadContent(stream);
  std::vector<int> subtypes;
  for (const FieldDefinition& def : reader_.FieldDefs()) subtypes.push_back(def.subType);
  EXPECT_EQ(subtypes, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlobSubtypes,
                         ::testing::Values(BlobSubtypeCase{"Code1", 1, {0, 22, 26, 99, 0, 0, 0}},
                                           BlobSubtypeCase{"Code4", 4, {0, 22, 26, 99, 0, 0, 0}},
                                           BlobSubtypeCase{"Code5", 5, {0, 22, 26, 99, 0, 0, 0}},
                                           BlobSubtypeCase{"Code6KeepsEverySubtype", 6, {24, 22, 26, 99, 23, 0, 33}}),
                         [](const auto& p) { return std::string(p.param.label); });

// subtypePosition is the index that SubtypePosition returns, not the raw subtype.
struct TypeNameCase {
  int typeCode;
  int subtypePosition;
  const char* name;
};

// The position changes the name only for type 6 with position 10 (AutoInc) and type 7 with
// position 2 (Currency). Pairs such as 6/2, 7/10 and 3/7 keep the base name, and codes 0, 24 and
// 134 give "Unknow", spelled that way.
TEST(FieldTypeName, NamesEveryCodeAndTheTwoSubtypeVariants) {
  const TypeNameCase cases[] = {
      {1, 0, "String"},
      {2, 0, "Date"},
      {3, 0, "BLOB"},
      {3, 7, "BLOB"},
      {4, 0, "Boolean"},
      {5, 0, "Short Integer"},
      {6, 0, "Integer"},
      {6, 10, "AutoInc"},
      {6, 2, "Integer"},
      {7, 0, "Float"},
      {7, 2, "Currency"},
      {7, 10, "Float"},
      {8, 0, "BCD"},
      {9, 0, "Bytes"},
      {10, 0, "Time"},
      {11, 0, "Time Stamp"},
      {12, 0, "Unsigned Short Integer"},
      {13, 0, "Unsigned Integer"},
      {14, 0, "Double"},
      {15, 0, "Var Bytes"},
      {16, 0, "Lock Info"},
      {17, 0, "Cursor"},
      {18, 0, "Large Integer"},
      {19, 0, "Unsigned Large Integer"},
      {20, 0, "ADT"},
      {21, 0, "Array"},
      {22, 0, "Reference"},
      {23, 0, "Table"},
      {24, 0, "Unknow"},
      {0, 0, "Unknow"},
      {134, 10, "Unknow"},
  };
  for (const TypeNameCase& c : cases)
    EXPECT_EQ(FieldTypeName(c.typeCode, c.subtypePosition), c.name) << c.typeCode << "/" << c.subtypePosition;
}

// Listed subtypes map to their index, for example 21 → 2, 22 → 3 and 100 → 20; unlisted values,
// including negative ones, map to 0. Subtype 0 also maps to 0, so it shares that position with
// every unlisted subtype.
TEST(SubtypePosition, IsTheIndexInTheSubtypeListOrZero) {
  const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {21, 2},   {22, 3}, {24, 5}, {26, 7}, {29, 10}, {33, 14},
                                       {37, 18}, {50, 19}, {100, 20}, {2, 0},  {38, 0}, {99, 0}, {255, 0}, {-1, 0}};
  for (const auto& [subtype, position] : cases) EXPECT_EQ(SubtypePosition(subtype), position) << subtype;
}

// ---------------------------------------------------------------------------------------
// Field names

TEST_F(ReaderTest, RenamedFieldsAreCutTo60Characters) {
  const std::string path = PathOf("names.dat");
  fx::TableSpec spec;
  // "Name" and "NAME" differ only in case, and both definitions are kept, giving three fields.
  spec.fields = {Field("Name", fx::type::kString, 4), Field("Total Sum", fx::type::kInteger),
                 Field("NAME", fx::type::kInteger)};
  // A temporary writer is finished at once; only the field definitions matter here.
  fx::TableWriter(path, spec).Finish();
  FileStream stream(path);
  reader_.ReadContent(stream);

  ASSERT_EQ(reader_.FieldDefs().size(), 3u);
  EXPECT_EQ(reader_.FieldDefs()[1].name, "Total Sum");
  // A 70-character name is stored cut to its first 60 characters.
  reader_.SetFieldName(1, std::string(70, 'x'));
  EXPECT_EQ(reader_.FieldDefs()[1].name, std::string(60, 'x'));
  // Index 3 is one past the last field; the call must neither throw (that would fail the test) nor
  // add a definition.
  reader_.SetFieldName(3, "beyond the last field");
  EXPECT_EQ(reader_.FieldDefs().size(), 3u);
}

// ---------------------------------------------------------------------------------------
// Blob references

class BlobReferences : public ReaderTest {
 protected:
  // Five one-block blobs "blob 1".."blob 5"; records refer to the fifth as -5, to
  // nothing with 0, and to the third with its plain number.
  void SetUp() override {
    // SetUp writes blobs 1 to 5 and then the records; WriteBlob returns the reference that a
    // record stores.
    path_ = PathOf("refs.dat");
    fx::TableSpec spec;
    spec.fields = {Field("Memo", fx::type::kBlob, 0, fx::subtype::kMemo)};
    fx::TableWriter writer(path_, spec);
    std::vector<std::int32_t> refs;
    for (int i = 1; i <= 5; ++i) refs.push_back(writer.Blobs().WriteBlob("blob " + std::to_string(i)));
    // Pins the fifth blob's reference to 5, so the first record's -5 points at it; a fatal failure
    // here keeps the test bodies from running.
    ASSERT_EQ(refs[4], 5);
    writer.AppendRecord({fx::BlobRefValue(-refs[4])});
    writer.AppendRecord({fx::BlobRefValue(0)});
    writer.AppendRecord({fx::BlobRefValue(refs[2])});
    writer.Finish();
  }
  std::string path_;
};

// The first record's reference -5 is read as blob 5 and delivered as a Memo cell; reference 0
// stores no cell; the third record's reference 3 reads "blob 3".
TEST_F(BlobReferences, NegativeReferenceReadsTheSameBlobAndZeroIsNull) {
  Open(path_);
  ASSERT_EQ(page_.rows.Count(), 3);
  const std::optional<Cell> fifth = page_.rows.GetCell(0, 0);
  ASSERT_TRUE(fifth.has_value());
  EXPECT_EQ(fifth->value, Variant::String("blob 5"));
  EXPECT_EQ(fifth->kind, CellKind::Memo);
  EXPECT_FALSE(page_.rows.HasCell(0, 1));
  EXPECT_EQ(page_.GetValue(0, 2), Variant::String("blob 3"));
}

// With loadBlobs off, each reference arrives as an Integer cell. The -5 is delivered as 5, and a 0
// reference still stores no cell.
TEST_F(BlobReferences, WithoutBlobParsingTheReferenceItselfIsDelivered) {
  reader_.loadBlobs = false;
  Open(path_);
  const std::optional<Cell> fifth = page_.rows.GetCell(0, 0);
  ASSERT_TRUE(fifth.has_value());
  EXPECT_EQ(fifth->value, Variant::Integer(5));
  EXPECT_EQ(fifth->kind, CellKind::Integer);
  EXPECT_FALSE(page_.rows.HasCell(0, 1));
  EXPECT_EQ(page_.GetValue(0, 2), Variant::Integer(3));
}

TEST_F(ReaderTest, BlobFileIsFoundWhateverTheCaseOfItsName) {
  // Tables copied from Windows often carry upper-case extensions on one file only.
  const std::string path = PathOf("People.DAT");
  fx::TableSpec spec;
  spec.fields = {Field("Memo", fx::type::kBlob, 0, fx::subtype::kMemo)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({fx::BlobValue("found")});
  writer.Finish();
  ASSERT_TRUE(std::filesystem::exists(PathOf("People.blb")));
  // The table is named People.DAT while its blob file becomes PEOPLE.blb, so the base name and the
  // extension both differ in case from the table's.
  std::filesystem::rename(PathOf("People.blb"), PathOf("PEOPLE.blb"));
  Open(path);
  EXPECT_EQ(page_.GetValue(0, 0), Variant::String("found"));
}

// A field must lie inside the record size the header gives, not only inside the reader's
// buffer: a record size of 1 with fields after it is a damaged header.
TEST_F(ReaderTest, AFieldBeyondTheHeadersRecordSizeIsAnError) {
  // Both record sizes are too small for two 4-byte integer fields: 1 cannot hold even Nr, and 5
  // holds Nr but not Next. The error must quote the header's size.
  for (const unsigned recordSize : {1u, 5u}) {
    const std::string path = PathOf("small" + std::to_string(recordSize) + ".dat");
    fx::TableSpec spec;
    spec.fields = {Field("Nr", fx::type::kInteger), Field("Next", fx::type::kInteger)};
    spec.recordSize = recordSize;
    fx::TableWriter writer(path, spec);
    writer.Finish();
    // A fresh reader and window for each size, so nothing from the first failed load carries over
    // to the second.
    TableReader reader;
    RecordWindow window;
    try {
      window.Load(reader, path);
      ADD_FAILURE() << "record size " << recordSize << " was accepted";
    } catch (const TableFileError& e) {
      // The message must contain the size the header gives, not the size of the reader's buffer.
      EXPECT_NE(std::string(e.what()).find("lies outside the record of " + std::to_string(recordSize) + " bytes"),
                std::string::npos)
          << e.what();
    }
  }
}

// Both an empty path and a path in a missing directory fail with a message that begins with
// "Cannot open file " followed by the path.
TEST(RecordWindowLoad, AFileThatCannotBeOpenedIsRefusedWithItsName) {
  TableReader reader;
  RecordWindow window;
  for (const std::string path : {"", "/nonexistent/table.dat"}) {
    try {
      window.Load(reader, path);
      ADD_FAILURE() << "no error for \"" << path << "\"";
    } catch (const TableFileError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot open file " + path)) << e.what();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Encrypted tables

constexpr const char* kNoPassword = "This file is encrypted but valid password is not specified.";
constexpr const char* kBadSignature = "File signature is not correct. Possible bad file.";

// Numbered CRLF-ended lines are appended until the text reaches at least 150 characters, more than
// two 64-byte blocks can hold.
std::string LongMemo() {
  std::string memo;
  for (int i = 0; memo.size() < 150; ++i) memo += "line " + std::to_string(i) + "\r\n";
  return memo;
}

// A table encrypted with "Secret1": a String and a memo spanning several blocks.
std::string WriteEncryptedTable(const ScratchDir& dir, int versionCode) {
  // Every call writes crypt.dat, so each test may call this only once per scratch directory.
  const std::string path = (dir / "crypt.dat").string();
  fx::TableSpec spec;
  spec.versionCode = versionCode;
  spec.password = "Secret1";
  spec.blobBlockSize = 64;
  spec.fields = {Field("Name", fx::type::kString, 9), Field("Memo", fx::type::kBlob, 0, fx::subtype::kMemo)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({fx::TextValue("Alice"), fx::BlobValue(LongMemo())});
  // Bob's memo is Null, so his record stores no memo cell (checked further down).
  writer.AppendRecord({fx::TextValue("Bob"), fx::NullValue()});
  writer.Finish();
  return path;
}

struct PasswordCase {
  const char* label;
  int versionCode;
  std::vector<std::string> answers;  // then the owner gives up
  bool opens;
};
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.label; }

class EncryptedTable : public ReaderTest, public ::testing::WithParamInterface<PasswordCase> {};

// The handler hands out the answers in order and then gives up once by returning nullopt; asked
// counts every call, including that one. A table that opens must have stopped asking at the right
// answer, and a refused one must have asked once past the last answer.
TEST_P(EncryptedTable, AsksUntilAPasswordFitsOrTheOwnerGivesUp) {
  const PasswordCase& c = GetParam();
  const std::string path = WriteEncryptedTable(dir_, c.versionCode);
  std::vector<std::string> offered;  // what the reader hands the owner each time
  std::size_t asked = 0;
  reader_.onPassword = [&]() -> std::optional<std::string> {
    if (asked == c.answers.size()) {
      ++asked;
      return std::nullopt;
    }
    return c.answers[asked++];
  };
  // The refusal is checked through ReadContent directly, so the PasswordError is caught here and
  // the reader's state can be inspected afterwards.
  if (!c.opens) {
    FileStream stream(path);
    try {
      reader_.ReadContent(stream);
      FAIL() << "the table opened";
    } catch (const PasswordError& e) {
      EXPECT_STREQ(e.what(), kNoPassword);
    }
    EXPECT_EQ(asked, c.answers.size() + 1);
    // A refused password leaves no field definitions and no stored password behind.
    EXPECT_TRUE(reader_.FieldDefs().empty()) << "field definitions were read without a password";
    EXPECT_TRUE(reader_.EnteredPassword().empty());
    return;
  }
  // On success, the string cells and the multi-block memo are decrypted, and the Null memo of the
  // second record still stores no cell.
  Open(path);
  EXPECT_EQ(asked, c.answers.size());
  EXPECT_EQ(reader_.EnteredPassword(), "Secret1");
  ASSERT_EQ(page_.rows.Count(), 2);
  EXPECT_EQ(page_.GetValue(0, 0).AsString(), "Alice");
  EXPECT_EQ(page_.GetValue(1, 0).AsString(), LongMemo());
  EXPECT_EQ(page_.GetValue(0, 1).AsString(), "Bob");
  EXPECT_FALSE(page_.rows.HasCell(1, 1));
}

// Current codes (6, 7) and old codes (1, 2, 4, 5) both ask again after a wrong answer, including
// an empty one, and both compare passwords case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptedTable,
    ::testing::Values(PasswordCase{"CurrentRightAtOnce", 6, {"Secret1"}, true},
                      PasswordCase{"CurrentWrongThenRight", 6, {"wrong", "Secret1"}, true},
                      PasswordCase{"CurrentIsCaseSensitive", 6, {"secret1"}, false},
                      PasswordCase{"CurrentOwnerGivesUp", 6, {}, false},
                      PasswordCase{"CodeSevenWrongThenRight", 7, {"", "Secret1"}, true},
                      PasswordCase{"OldStoredPasswordOpens", 4, {"Secret1"}, true},
                      PasswordCase{"OldRefusesOthersUntilTheStoredOne", 4, {"secret1", "Other", "Secret1"}, true},
                      PasswordCase{"OldIsCaseSensitive", 2, {"SECRET1"}, false},
                      PasswordCase{"OldShortDefinitions", 1, {"Secret1"}, true},
                      PasswordCase{"OldBlockNumbers", 5, {"x", "Secret1"}, true},
                      PasswordCase{"OldOwnerGivesUp", 5, {}, false}),
    [](const auto& p) { return std::string(p.param.label); });

// With no onPassword handler set, the reader fails with the same message as when the handler gives
// up.
TEST_F(ReaderTest, EncryptedTableWithoutPasswordHandlerIsRefused) {
  const std::string path = WriteEncryptedTable(dir_, 6);
  FileStream stream(path);
  try {
    reader_.ReadContent(stream);
    FAIL() << "the table opened";
  } catch (const PasswordError& e) {
    EXPECT_STREQ(e.what(), kNoPassword);
  }
}

// The stored signature is replaced by the fixture's spec.signature. The reader must reject the
// table before calling onPassword, even though the handler would return the right password.
TEST_F(ReaderTest, BadSignatureFailsBeforeAnyPasswordIsAsked) {
  const std::string path = PathOf("badsig.dat");
  fx::TableSpec spec;
  spec.password = "Secret1";
  spec.signature = fx::Digest16{};
  spec.fields = {Field("Name", fx::type::kString, 9)};
  fx::TableWriter(path, spec).Finish();
  std::int32_t asked = 0;
  reader_.onPassword = [&]() -> std::optional<std::string> {
    ++asked;
    return "Secret1";
  };
  FileStream stream(path);
  try {
    reader_.ReadContent(stream);
    FAIL() << "the table opened";
  } catch (const SignatureError& e) {
    EXPECT_STREQ(e.what(), kBadSignature);
  }
  // The handler was never called, so the signature check comes before the password prompt.
  EXPECT_EQ(asked, 0);
}

// The same replaced signature on an unencrypted table is ignored: the table loads and IsEncrypted
// reports false.
TEST_F(ReaderTest, PlainTableSignatureIsNeverChecked) {
  const std::string path = PathOf("plainsig.dat");
  fx::TableSpec spec;
  spec.signature = fx::Digest16{};
  spec.fields = {Field("Name", fx::type::kString, 9)};
  fx::TableWriter writer(path, spec);
  writer.AppendRecord({fx::TextValue("plain")});
  writer.Finish();
  ASSERT_NO_THROW(Open(path));
  EXPECT_FALSE(reader_.IsEncrypted());
  EXPECT_EQ(page_.GetValue(0, 0).AsString(), "plain");
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// A record whose every field is Null stores no cell, yet it is a record: as the last
// record of a table it must still be a row, with its state, in both ways of loading.
std::string WriteTableEndingInNullRecords(const ScratchDir& dir) {
  // Record 1 holds values and is normal; record 2 is all Null with state byte 1; record 3 is all
  // Null with the default state byte, which is expected to load as normal.
  const std::string path = (dir / "nulls.dat").string();
  fixture::TableSpec spec;
  spec.fields = {Field("Nr", fixture::type::kInteger), Field("Name", fixture::type::kString, 10)};
  fixture::TableWriter writer(path, spec);
  writer.AppendRecord({Int(1), fixture::TextValue("one")});
  writer.AppendRecord({fixture::NullValue(), fixture::NullValue()}, 1);
  writer.AppendRecord({fixture::NullValue(), fixture::NullValue()});
  writer.Finish();
  return path;
}

// All states are loaded so that the deleted all-Null record is kept too; the window must still
// count three rows even though the last two store no cells.
TEST_F(ReaderTest, TrailingRecordsWithEveryFieldNullAreRows) {
  reader_.loadRowStates = RowStates::All();
  Open(WriteTableEndingInNullRecords(dir_));
  ASSERT_EQ(page_.rows.Count(), 3);
  EXPECT_EQ(page_.rows.rowCount, 3);
  EXPECT_EQ(States(), (std::vector<RowState>{kNormal, kDeleted, kNormal}));
  // Reading a cell that was never stored gives a null-or-empty value rather than failing.
  EXPECT_TRUE(page_.GetValue(0, 2).IsNullOrEmpty());
}

// A table path that names no regular file is refused at once: a FIFO without a writer
// would otherwise block the open forever, a device read without end.
TEST(SpecialFiles, AreRefusedWithoutBlocking) {
  // Builds five paths that are not regular files: a FIFO, a bound Unix socket, two devices and the
  // scratch directory itself.
  ScratchDir dir;
  const std::string fifo = (dir / "fifo.dat").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = (dir / "socket.dat").string();
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // address is zeroed and at most sizeof sun_path − 1 bytes are copied, so the path always stays
  // zero-terminated.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding creates the socket file at socketPath; nothing ever listens on it or accepts a
  // connection.
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const std::string& path :
       {fifo, socketPath, std::string("/dev/null"), std::string("/dev/zero"), dir.Path().string()}) {
    try {
      // The FileStream constructor alone must refuse each path; no reader is involved.
      FileStream stream(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const TableFileError& error) {
      const std::string what = error.what();
      // Either message counts as a refusal: a socket is refused because it cannot be opened, the
      // others because they are not regular files.
      const bool refused = what.find("it is not a regular file.") != std::string::npos ||
                           what.find("Cannot open file") != std::string::npos;  // a socket cannot be opened
      EXPECT_TRUE(refused) << what;
    }
  }
  ::close(listening);
}

}  // namespace
}  // namespace tessaly
