// The SPSS writer: variable names, the case compression and a dictionary that agrees with
// the cases written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "export/export_dispatch.h"
#include "export/export_rows.h"
#include "export/spss_cases.h"
#include "export/spss_dictionary.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

namespace fx = tessaly::fixture;
using testing::ExportTable;
using testing::ReadWholeFile;

// Reads 4 bytes at `at` as a native-endian int32; memcpy avoids a misaligned read. There is no
// bounds check, so the caller must keep at + 4 within the string.
std::int32_t I32(const std::string& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Names are uppercased, spaces become '_' and text is cut to 8. Duplicates compare without case
// and get a digit within the 8: NAME1, NAME2, and CUSTOME1 (7 letters plus the digit). A leading
// non-letter gets a V prefix ("1st" becomes V1ST), and "AND" gets a trailing '_'. A trailing '.'
// and each of the two 8-bit bytes become '_', and an empty title becomes "V".
TEST(SpssNames, ValidUniqueAndCutToEight) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"Net Amount"}, {"NET_AMOU"}},
      {{"Name", "Name", "name"}, {"NAME", "NAME1", "NAME2"}},
      {{"Customer number one", "Customer number two"}, {"CUSTOMER", "CUSTOME1"}},
      {{"#", "1st", "AND", "a.b.",
        "Gr\xF6\xDF"
        "e",
        ""},
       {"V#", "V1ST", "AND_", "A.B_", "GR__E", "V"}},
  };
  for (const auto& [titles, expected] : cases) {
    std::vector<fx::FieldSpec> fields;
    for (const std::string& title : titles) fields.push_back(fx::MakeField(title, fx::type::kString, 0, 4));
    ExportTable table(fields, {});
    // Without the record-number column, the variables are exactly the titled fields, in order.
    table.Host().includeRecordNumber = false;
    std::vector<std::string> got;
    for (const SpssVariable& v :
         SpssVariablesOf(table.Host(), table.Data(), ExportedColumns(table.Host(), table.Data(), "")))
      got.push_back(v.name);
    EXPECT_EQ(got, expected);
  }
}

TEST(SpssNames, KindsFollowTheFields) {
  ExportTable table(testing::SampleFields(), {});
  const auto variables = SpssVariablesOf(table.Host(), table.Data(), ExportedColumns(table.Host(), table.Data(), ""));
  ASSERT_EQ(variables.size(), 12u);
  // With the host's default left on, the first variable is labelled "#" and is numeric.
  EXPECT_EQ(variables[0].label, "#");
  EXPECT_EQ(variables[0].kind, SpssValueKind::Number);
  EXPECT_EQ(variables[2].label, "Customer Name");
  EXPECT_EQ(variables[2].width, 21);
  // A width of 21 needs ceil(21/8) = 3 segments of 8 bytes.
  EXPECT_EQ(variables[2].Segments(), 3);
  EXPECT_EQ(variables[4].kind, SpssValueKind::Number);
  EXPECT_EQ(variables[4].formatDecimals, 2);
  EXPECT_EQ(variables[6].kind, SpssValueKind::Date);
  EXPECT_EQ(variables[7].kind, SpssValueKind::DateTime);
  // A memo field's width is capped at kSpssMaxStringWidth.
  EXPECT_EQ(variables[9].width, kSpssMaxStringWidth);  // memo
}

TEST(SpssCases, CommandBytesAndData) {
  struct Case {
    std::optional<double> value;
    std::string expected;  // command bytes then data
  };
  std::string raw152(8, '\0');
  const double v152 = 152.0;
  std::memcpy(raw152.data(), &v152, 8);
  // The command bytes follow value + 100: 151 gives 251 (0xFB), -99 gives 1 and 0 gives 100
  // (0x64). 152 would give 252, outside that range, so it is written as 0xFD followed by its 8 raw
  // bytes. A missing value gives 0xFF.
  const Case cases[] = {
      {151.0, std::string("\xFB")},        {-99.0, std::string("\x01")},          {0.0, std::string("\x64")},
      {std::nullopt, std::string("\xFF")}, {152.0, std::string("\xFD") + raw152},
  };
  for (const Case& c : cases) {
    // A fresh compressor per case, so each output starts with a new 8-byte command block.
    SpssCaseCompressor compressor;
    compressor.Number(c.value);
    compressor.Finish();
    const std::string& out = compressor.Output();
    const std::string data = c.expected.substr(1);
    EXPECT_EQ(out.substr(0, 1), c.expected.substr(0, 1));
    // The single command fills the first byte of its block; the other 7 command slots are zero.
    EXPECT_EQ(out.substr(1, 7), std::string(7, '\0'));
    EXPECT_EQ(out.substr(8, data.size()), data);
    // Finish closes the output with one more command block that starts with 0xFC.
    EXPECT_EQ(out.substr(out.size() - 8), std::string("\xFC") + std::string(7, '\0'));
  }
  SpssCaseCompressor text;
  text.Text("ab", 2);  // "ab      " and a blank segment
  text.Finish();
  // The expected bytes show 0xFD (8 raw bytes follow), then 0xFE (a blank segment needing no
  // data), then the padded text.
  EXPECT_EQ(text.Output().substr(0, 16), std::string("\xFD\xFE") + std::string(6, '\0') + "ab      ");
}

TEST(SpssCases, EpochIsOctober14th1582) {
  EXPECT_EQ(SpssSecondsOfDay(1582, 10, 14), 0.0);
  EXPECT_EQ(SpssSecondsOfDay(1582, 10, 15), 86400.0);
  // Days count from 1582-10-14 as day 0; 1899-12-30 is 115859 days later, times 86400 seconds per
  // day.
  EXPECT_EQ(SpssSecondsOfDay(1899, 12, 30), 115859.0 * 86400);
}

TEST(SpssFile, HeaderCountsTheCasesWrittenAndTheSegmentsDeclared) {
  ExportTable table(testing::SampleFields(), testing::SampleRecords());
  // The row test rejects row 2.
  table.Host().SetRowTest([](std::int32_t row, const std::string&) { return row != 2; });
  for (const auto& [colList, expression, cases, segments] :
       std::vector<std::tuple<std::string, std::string, int, int>>{{"", "", 3, 0}, {"1;2;", "x", 2, 1 + 1 + 3}}) {
    const ExportJob job{table.PathOf("t.sav"), colList, expression, -1, -1};
    ExportToFile(table.Host(), job, ".SAV", table.Data());
    const std::string bytes = ReadWholeFile(job.fileName);
    EXPECT_EQ(bytes.substr(0, 4), "$FL2");
    EXPECT_EQ(bytes.substr(4, 28), "@(#) SPSS DATA FILE Tessaly ");
    // The header holds the case count at byte 80 and the segment count at byte 68; segments are
    // checked only for the selected-column export.
    EXPECT_EQ(I32(bytes, 80), cases) << colList;
    if (segments > 0) {
      EXPECT_EQ(I32(bytes, 68), segments);
    }
    // The file ends with the 0xFC end-of-data command block.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\xFC") + std::string(7, '\0'));
  }
}

// The lowest double is SPSS's system-missing value: written as a number it would read back
// missing without a word, so it is missing by choice, or stops the export when asked to.
TEST(SpssFile, TheLowestDoubleIsMissingOrAnError) {
  ExportTable table({fx::MakeField("Ratio", fx::type::kFloat)},
                    {{-DBL_MAX}, {std::nextafter(-DBL_MAX, 0.0)}, {DBL_MAX}});
  const ExportJob job{table.PathOf("t.sav"), "", "", -1, -1};
  const double lowestValue = -DBL_MAX;
  // The native byte image of -DBL_MAX, searched for in the file as-is.
  const std::string lowest(reinterpret_cast<const char*>(&lowestValue), 8);
  ExportToFile(table.Host(), job, ".SAV", table.Data());
  const std::string bytes = ReadWholeFile(job.fileName);
  const auto count = [&](const std::string& part) {
    int n = 0;
    // Restarting at at + 1 counts every occurrence, overlapping ones included.
    for (std::size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++n;
    return n;
  };
  const double next = std::nextafter(-DBL_MAX, 0.0);
  EXPECT_EQ(count(lowest), 1);                                                // the dictionary's missing value, no case
  EXPECT_EQ(count(std::string(reinterpret_cast<const char*>(&next), 8)), 2);  // the dictionary's lowest and a case

  // The same table and file again; with breakExportOnException set, the -DBL_MAX case must throw,
  // and its message names record 1 and variable RATIO.
  table.settings.breakExportOnException = true;
  try {
    ExportToFile(table.Host(), job, ".SAV", table.Data());
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("Record 1, variable RATIO: -1.7976931348623157E308 is the system-missing"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace tessaly
