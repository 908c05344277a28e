// A small table with the values spreadsheet formats find hard: integers at the limits of
// the binary formats' integer records, fractions, huge integers, dates around the 1900
// epoch, times, long and odd texts, and Nulls.
#pragma once

#include <memory>
#include <string>

#include "tests/export_writer_support.h"

namespace tessaly::testing {

// Builds an eight-field, six-record ExportTable with one field per value kind and gives the caller
// sole ownership; the locale passes straight through to the table, so date and number texts follow
// it.
inline std::unique_ptr<ExportTable> SpreadsheetTestTable(const Locale& locale = Locale()) {
  namespace fx = tessaly::fixture;
  // 300 characters with a distinct first ('L') and last ('E') character, so a writer that cuts the
  // text shows which end it kept.
  std::string longText(300, 'x');
  longText[0] = 'L';
  longText[299] = 'E';
  // CR LF and a tab inside one memo, characters that XML-based formats must escape rather than
  // pass through.
  std::string memo = "line one\r\nline two\twith tab";
  // Each inner vector follows the field order. The Big column mixes 2^53+1, which no double holds
  // exactly, with small values. The Day column straddles 1900: 1899-12-31, 1900-01-01, 1900-02-28
  // and 1900-03-01. The last memo is "=1+1", text that looks like a formula.
  return std::make_unique<ExportTable>(
      std::vector<fx::FieldSpec>{fx::MakeField("Int", fx::type::kInteger), fx::MakeField("Real", fx::type::kFloat),
                                 fx::MakeField("Name", fx::type::kString, 0, 40), fx::MakeField("Day", fx::type::kDate),
                                 fx::MakeField("Clock", fx::type::kTime), fx::MakeField("Stamp", fx::type::kTimeStamp),
                                 fx::MakeField("Big", fx::type::kLargeInt),
                                 fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo)},
      std::vector<std::vector<fx::FixtureValue>>{
          {std::int64_t{200}, 1.5, fx::TextValue("plain"), fx::DateValue(2024, 2, 29), fx::TimeValue(13, 2, 3),
           fx::StampValue(2001, 9, 9, 1, 46, 40), std::int64_t{42}, fx::BlobValue(memo)},
          {std::int64_t{255}, -0.25, fx::TextValue(" leading blank"), fx::DateValue(1900, 1, 1), fx::TimeValue(0, 0, 1),
           fx::StampValue(1900, 3, 1, 12, 0, 0), std::int64_t{9007199254740993}, fx::BlobValue(longText)},
          {std::int64_t{256}, 1e-300, fx::TextValue("<a & b> \"q\" 'x'"), fx::DateValue(1900, 2, 28),
           fx::TimeValue(23, 59, 59), fx::StampValue(1899, 12, 31, 6, 0, 0), std::int64_t{-70000},
           fx::BlobValue(std::string("ctl\x01\x1f end 100% _x0041_ \xe9\xb0"))},
          {std::int64_t{-1}, 123456789.125, fx::TextValue("caf\xe9 \xb0 \x80"), fx::DateValue(1900, 3, 1),
           fx::NullValue(), fx::StampValue(9999, 12, 31, 23, 59, 59), std::int64_t{65536}, fx::NullValue()},
          {std::int64_t{70000}, fx::NullValue(), fx::NullValue(), fx::DateValue(1899, 12, 31), fx::TimeValue(12, 0, 0),
           fx::NullValue(), fx::NullValue(), fx::BlobValue("")},
          {std::int64_t{-2147483647}, 3.0, fx::TextValue("12"), fx::DateValue(9999, 12, 31), fx::TimeValue(0, 0, 0),
           fx::StampValue(2079, 6, 7, 0, 0, 0), std::int64_t{1}, fx::BlobValue("=1+1")},
      },
      locale);
}

}  // namespace tessaly::testing
