// The dBase writer through the database-writer loop: descriptors, names, header counts,
// memo files, code pages and values a field cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "export/binary_exports.h"
#include "export/database_writer.h"
#include "export/dbf_writer.h"
#include "export/export_dispatch.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
namespace fx = tessaly::fixture;
using testing::ExportTable;
using testing::ReadWholeFile;
using testing::ScratchDir;

// Reads four bytes at the offset as a little-endian number: the loop takes the highest byte first
// and shifts it up, so bytes 03 00 00 00 give 3.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}
// Two bytes little-endian, as the dBase header stores its lengths.
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

DatabaseField Field(std::string name, DatabaseFieldType type, std::int32_t length = 10, std::int32_t precision = 0,
                    std::int32_t sourceType = 0) {
  DatabaseField f;
  f.name = std::move(name);
  f.type = type;
  f.length = length;
  f.precision = precision;
  f.sourceType = sourceType;
  return f;
}

// Records the operations the loop calls; SetField refuses texts starting with "!".
class RecordingDatabase : public DatabaseWriter {
 public:
  // Every call the loop makes, in order, with its arguments, so a whole run compares as one
  // vector.
  std::vector<std::string> calls;
  // What TableExists answers; when true, the expected log has no CreateTable.
  bool tableExists = false;

  void Connect() override { calls.push_back("Connect"); }
  void Disconnect() override { calls.push_back("Disconnect"); }
  void DisconnectAfterError() noexcept override { calls.push_back("DisconnectAfterError"); }
  void OpenDatabase(const std::string& name) override {
    // Only the file name is logged, so the log does not depend on where the scratch directory
    // lies.
    calls.push_back("OpenDatabase " + fs::path(name).filename().string());
  }
  bool TableExists(const std::string& name) override {
    calls.push_back("TableExists " + name);
    return tableExists;
  }
  void CreateTable(const std::string&, const std::vector<DatabaseField>& fields) override {
    std::string names;
    // Each field is logged as " name:type" with the numeric value of its type.
    for (const DatabaseField& f : fields) names += " " + f.name + ":" + std::to_string(static_cast<int>(f.type));
    calls.push_back("CreateTable" + names);
  }
  void OpenTable(const std::vector<DatabaseField>&) override { calls.push_back("OpenTable"); }
  void AppendRecord() override { calls.push_back("AppendRecord"); }
  void SetField(std::int32_t position, const std::string& text) override {
    // Throws for any text beginning with M and byte 0xFC, a value in record 3 of the sample table,
    // which makes the refusal below name that record.
    if (text.starts_with("M\xFC")) throw std::runtime_error("refused");
    calls.push_back("SetField " + std::to_string(position) + " " + text);
  }
  void PostRecord() override { calls.push_back("PostRecord"); }
};

TEST(DatabaseLoop, CreatesTheTableAndAppendsTheExportedRows) {
  ExportTable table(testing::SampleFields(), testing::SampleRecords());
  // Row 1 fails the condition, so with an expression given only two of the three rows are
  // appended.
  table.Host().SetRowTest([](std::int32_t row, const std::string&) { return row != 1; });
  RecordingDatabase db;
  DatabaseExport options{"t", true};
  const std::int64_t skipped = RunDatabaseWriter(table.Host(), table.Data(),
                                                 ExportJob{table.PathOf("t.dbf"), "0;2;8;", "x", -1, -1}, options, db);
  EXPECT_EQ(skipped, 1);
  const std::vector<std::string> expected = {
      "Connect",    "OpenDatabase t.dbf", "TableExists t", "CreateTable Customer Name:10 Active:1",
      "OpenTable",  "AppendRecord",       "SetField 0 ",   "SetField 1 ",
      "PostRecord", "AppendRecord",       "SetField 0 ",   "SetField 1 False",
      "PostRecord", "Disconnect"};
  EXPECT_EQ(db.calls, expected);

  RecordingDatabase failing;
  failing.tableExists = true;
  // With export errors no longer skipped, the first refusal ends the export and the error names
  // record and field.
  options.skipExportError = false;
  try {
    RunDatabaseWriter(table.Host(), table.Data(), ExportJob{table.PathOf("t.dbf"), "2;", "", -1, -1}, options, failing);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Record 3, field \"Customer Name\": refused");
  }
  EXPECT_EQ(failing.calls.back(), "DisconnectAfterError");
  // The table already exists here, so the loop must open it without creating it.
  EXPECT_EQ(std::count(failing.calls.begin(), failing.calls.end(), "CreateTable Customer Name:10"), 0);
}

TEST(DatabaseLoop, FieldDefinitionsByTypeCode) {
  ExportTable table(testing::SampleFields(), {});
  struct Case {
    std::int32_t column;
    DatabaseFieldType type;
    std::int32_t length;
    std::int32_t precision;
  };
  const Case cases[] = {
      // The declared size; the fixture declares none but for strings.
      {1, DatabaseFieldType::Long, 0, 2},        {2, DatabaseFieldType::Text, 20, 2},
      {4, DatabaseFieldType::Currency, 0, 2},    {5, DatabaseFieldType::Double, 0, 0},
      {6, DatabaseFieldType::Date, 0, 2},        {7, DatabaseFieldType::Date, 0, 2},
      {8, DatabaseFieldType::Boolean, 0, 2},     {9, DatabaseFieldType::Memo, 0, 2},
      {10, DatabaseFieldType::LongBinary, 0, 2}, {11, DatabaseFieldType::Long, 0, 2},
  };
  for (const Case& c : cases) {
    const DatabaseField field = DatabaseFieldOf(table.Host(), c.column, c.column - 1);
    EXPECT_EQ(field.type, c.type) << field.name;
    EXPECT_EQ(field.length, c.length) << field.name;
    EXPECT_EQ(field.precision, c.precision) << field.name;
    // The field index is the position given, not the column, so the columns passed and the
    // database fields can be numbered apart.
    EXPECT_EQ(field.index, c.column - 1);
  }
  // Column 20 lies past the sample fields, and its name falls back to "Field" with the column
  // number.
  EXPECT_EQ(DatabaseFieldOf(table.Host(), 20, 5).name, "Field20");
}

TEST(DbfFields, NamesAreCutCleanedAndMadeUnique) {
  // Names are cut to ten characters with blanks and dots turned to "_", a leading digit gets "F",
  // each non-ASCII byte becomes "_" and an empty name becomes "Field" with its position; names
  // clashing ignoring case get a number, so "Customer Nam" cuts to "Customer_N", clashes with the
  // first and becomes "Customer_1".
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"Customer Name", "Customer Nam"}, {"Customer_N", "Customer_1"}},
      {{"Name", "NAME", "name"}, {"Name", "NAME1", "name2"}},
      {{"Net.Price", "1st", "",
        "Gr\xF6\xDF"
        "e"},
       {"Net_Price", "F1st", "Field3", "Gr__e"}},
      {{"Field9", "Field9", "Field9"}, {"Field9", "Field10", "Field11"}},
  };
  for (const auto& [names, expected] : cases) {
    std::vector<DatabaseField> fields;
    for (const std::string& name : names) fields.push_back(Field(name, DatabaseFieldType::Text));
    std::vector<std::string> got;
    for (const DbfField& f : DbfFieldsOf(fields)) got.push_back(f.name);
    EXPECT_EQ(got, expected);
  }
}

TEST(DbfFields, TypesLengthsAndOffsets) {
  struct Case {
    DatabaseField field;
    char type;
    int length;
    int decimals;
  };
  // Text is capped at 255 characters, integers and doubles become numeric fields of 11 or 20
  // digits with the declared precision as decimals, and the two date fields differ only in the
  // fifth argument: D of 8 for one, C of 32 for the other.
  const Case cases[] = {
      {Field("S", DatabaseFieldType::Text, 300, 0, 1), 'C', 255, 0},
      {Field("S", DatabaseFieldType::Text, 20, 0, 1), 'C', 21, 0},  // a full string reads one longer
      {Field("B", DatabaseFieldType::Boolean, 1), 'L', 1, 0},
      {Field("I", DatabaseFieldType::Long, 4, 0, 6), 'N', 11, 0},
      {Field("I", DatabaseFieldType::Long, 8, 0, 19), 'N', 20, 0},
      {Field("F", DatabaseFieldType::Double, 8, 3, 7), 'N', 20, 3},
      {Field("D", DatabaseFieldType::Date, 4, 0, 2), 'D', 8, 0},
      {Field("T", DatabaseFieldType::Date, 8, 0, 11), 'C', 32, 0},
      {Field("M", DatabaseFieldType::Memo, 0), 'M', 10, 0},
  };
  for (const Case& c : cases) {
    // Each field is given twice so the second offset shows the first length: byte 0 of a record is
    // the deletion flag, so fields start at 1.
    const std::vector<DbfField> fields = DbfFieldsOf({c.field, c.field});
    EXPECT_EQ(fields[0].type, c.type) << c.field.name;
    EXPECT_EQ(fields[0].length, c.length) << c.field.name;
    EXPECT_EQ(fields[0].decimals, c.decimals) << c.field.name;
    EXPECT_EQ(fields[0].offset, 1u);
    EXPECT_EQ(fields[1].offset, 1u + fields[0].length);
  }
}

TEST(DbfFields, MoreFieldsThanDBaseHoldsIsAnError) {
  // dBase holds at most 255 field descriptors; one more must be refused before anything is
  // written.
  const std::vector<DatabaseField> fields(256, Field("F", DatabaseFieldType::Text));
  try {
    DbfFieldsOf(fields);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("at most 255 fields"), std::string::npos) << error.what();
  }
}

class DbfExport : public ::testing::Test {
 protected:
  ExportTable table_{testing::SampleFields(), testing::SampleRecords()};

  std::string Export(const std::string& colList, const std::string& expression = "", std::int32_t first = -1) {
    // The row test only takes effect when an expression is given: the cases without one still
    // write all three records.
    table_.Host().SetRowTest([](std::int32_t row, const std::string&) { return row != 2; });
    const ExportJob job{table_.PathOf("t.dbf"), colList, expression, first, -1};
    ExportToFile(table_.Host(), job, ".DBF", table_.Data());
    return ReadWholeFile(job.fileName);
  }
};

TEST_F(DbfExport, HeaderCountsTheRecordsAndFieldsWritten) {
  struct Case {
    const char* colList;
    const char* expression;
    std::uint32_t records;
    std::size_t fields;
    std::uint8_t version;
    const char* memo;
  };
  const Case cases[] = {
      {"", "", 3, 11, 0xF5, "t.fpt"},        // a binary blob: FoxPro memo, which carries lengths
      {"1;2;3;", "", 3, 3, 0x03, nullptr},   // no memo field: no memo file
      {"0;1;9;", "x", 2, 2, 0x83, "t.dbt"},  // the record number is no field; the condition drops a row
      {"1;", "", 3, 1, 0x03, nullptr},       // memo files of the table replaced are removed
  };
  // The cases run in order on the same t.dbf, so the last case finds the memo file the case before
  // it left and must remove it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colList);
    const std::string bytes = Export(c.colList, c.expression);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.version);
    EXPECT_EQ(U32(bytes, 4), c.records);
    const std::uint16_t headerLength = U16(bytes, 8);
    const std::uint16_t recordLength = U16(bytes, 10);
    // A 32-byte header, 32 bytes per descriptor and one 0x0D terminator: three fields give 32 * 3
    // + 33 = 129.
    EXPECT_EQ(headerLength, 32 * c.fields + 33);
    EXPECT_EQ(bytes[headerLength - 1], '\x0D');
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x03) << "language: Windows-1252";
    // One byte past the records holds the 0x1A end mark.
    EXPECT_EQ(bytes.size(), headerLength + c.records * recordLength + 1u);
    EXPECT_EQ(bytes.back(), '\x1A');
    std::uint32_t sum = 1;
    // The field length sits at byte 16 of each descriptor; the sum starts at 1 for the deletion
    // flag and must equal the record length.
    for (std::size_t f = 0; f < c.fields; ++f) sum += static_cast<unsigned char>(bytes[32 + 32 * f + 16]);
    EXPECT_EQ(sum, recordLength);
    for (const char* memo : {"t.dbt", "t.fpt"})
      EXPECT_EQ(fs::exists(table_.PathOf(memo)), c.memo != nullptr && std::string(memo) == c.memo) << memo;
  }
}

TEST_F(DbfExport, DBase3MemoFileSaysItsNextFreeBlock) {
  Export("9;");
  const std::string memo = ReadWholeFile(table_.PathOf("t.dbt"));
  ASSERT_EQ(memo.size() % 512, 0u);
  // Memo blocks are 512 bytes and the first four bytes give the next free block, that is the count
  // of blocks written.
  EXPECT_EQ(U32(memo, 0), memo.size() / 512);
  // The first memo starts in block 1, at byte 512; its first 20 bytes are the text.
  EXPECT_EQ(memo.substr(512, 20), std::string("line one\r\nline two \xE9\x1A\x1A", 22).substr(0, 20));
}

TEST(DbfValues, TextsAFieldRefusesAreAnError) {
  const Locale locale;
  DbfWriter writer(locale, ExportCodePage::Ansi);
  ScratchDir dir;
  writer.OpenDatabase((dir / "v.dbf").string());
  writer.CreateTable("v", {Field("D", DatabaseFieldType::Date, 8, 0, 2), Field("C", DatabaseFieldType::Text, 3),
                           Field("N", DatabaseFieldType::Long, 4, 0, 5), Field("L", DatabaseFieldType::Boolean)});
  writer.AppendRecord();
  // Each is refused: a non-date and the year 0 in D, four characters in a field of 3, non-numbers
  // in N, and a text neither true nor false in L.
  for (const auto& [position, text] : std::vector<std::pair<int, std::string>>{
           {0, "True"}, {0, "01/01/0000"}, {1, "abcd"}, {2, "x1"}, {2, "#error#"}, {3, "maybe"}})
    EXPECT_THROW(writer.SetField(position, text), std::runtime_error) << text;
  EXPECT_NO_THROW(writer.SetField(1, "abc"));
  // Exactly three characters fit, and -32768 fits the numeric field.
  EXPECT_NO_THROW(writer.SetField(2, "-32768"));
  // The writer is closed as after an error, since the record was never posted.
  writer.DisconnectAfterError();
}

// A 300-character string in a field of 255: skipped (left empty) by default, otherwise the
// export ends with the record and field named and leaves neither table nor memo file.
TEST(DbfValues, TooLongTextIsSkippedOrEndsTheExport) {
  std::vector<fx::FieldSpec> fields = {fx::MakeField("Long", fx::type::kString, 0, 300),
                                       fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo)};
  ExportTable table(fields, {{fx::TextValue(std::string(300, 'x')), fx::BlobValue("memo")}});
  const ExportJob job{table.PathOf("t.dbf"), "", "", -1, -1};
  ExportToFile(table.Host(), job, ".DBF", table.Data());
  const std::string bytes = ReadWholeFile(job.fileName);
  const std::string memo = ReadWholeFile(table.PathOf("t.dbt"));
  // The record is still written and counted; only the value that does not fit is left empty.
  EXPECT_EQ(U32(bytes, 4), 1u);
  // The field starts one byte after the header, past the deletion flag, and holds 255 blanks.
  EXPECT_EQ(bytes.substr(U16(bytes, 8) + 1, 255), std::string(255, ' '));

  // The failed export leaves the earlier table and its memo file as they were.
  table.settings.breakExportOnException = true;
  try {
    ExportToFile(table.Host(), job, ".DBF", table.Data());
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Record 1, field \"Long\": a text of 300 characters does not fit the 255 of the field");
  }
  // The table and memo file from the first export must come through the failed export byte for
  // byte.
  EXPECT_EQ(ReadWholeFile(job.fileName), bytes);
  EXPECT_EQ(ReadWholeFile(table.PathOf("t.dbt")), memo);
  EXPECT_EQ(std::distance(fs::directory_iterator(table.Dir().Path()), fs::directory_iterator()), 4)
      << "t.dat, t.blb, t.dbf, t.dbt and no temporary file";
}

TEST_F(DbfExport, OemExportsWriteCp437WithItsLanguageByte) {
  table_.settings.exportCodePage = ExportCodePage::Oem;
  const std::string bytes = Export("2;");
  // Byte 29 is the language byte: 0x01 here against 0x03 for ANSI exports.
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x01);
  EXPECT_NE(bytes.find("M\x81ller"), std::string::npos) << "u umlaut is 81 in CP437";
}

}  // namespace
}  // namespace tessaly
