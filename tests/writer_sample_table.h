// A small table of every value kind the binary writers treat differently, written with the
// fixture writer: integers, money, floats, a date, a time stamp, a Boolean, strings with
// Latin-1 letters, a memo and a binary blob, and a record of Nulls.
#pragma once

#include <vector>

#include "tests/export_writer_support.h"

namespace tessaly::testing {

inline std::vector<fixture::FieldSpec> SampleFields() {
  namespace fx = fixture;
  std::vector<fx::FieldSpec> fields = {
      fx::MakeField("ID", fx::type::kInteger),
      fx::MakeField("Customer Name", fx::type::kString, 0, 20),
      fx::MakeField("Customer Nam", fx::type::kString, 0, 8),
      fx::MakeField("Price", fx::type::kFloat, fx::subtype::kMoney),
      fx::MakeField("Ratio", fx::type::kFloat),
      fx::MakeField("Born", fx::type::kDate),
      fx::MakeField("Seen", fx::type::kTimeStamp),
      fx::MakeField("Active", fx::type::kBoolean),
      fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo),
      fx::MakeField("Photo", fx::type::kBlob, fx::subtype::kGraphic),
      fx::MakeField("Big", fx::type::kLargeInt),
  };
  fields[3].decimals = 2;
  return fields;
}

inline std::vector<std::vector<fixture::FixtureValue>> SampleRecords() {
  namespace fx = fixture;
  return {
      {std::int64_t{1}, fx::TextValue("Zo\xEB (Paris) \\ a"), fx::TextValue("x"), 12.5, 3.25,
       fx::DateValue(1999, 12, 31), fx::StampValue(2020, 2, 29, 13, 14, 15), true,
       fx::BlobValue("line one\r\nline two \xE9"),
       fx::BlobValue(std::string("\x1A\x1F\x00\xFF"
                                 "bytes",
                                 9)),
       std::int64_t{9007199254740993}},
      {std::int64_t{2}, fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue(),
       fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue()},
      {std::int64_t{-3}, fx::TextValue("M\xFCller"), fx::TextValue("12345678"), -0.01, 1e-300, fx::DateValue(1, 1, 1),
       fx::StampValue(1899, 12, 30, 0, 0, 1), false, fx::BlobValue("caf\xE9"), fx::BlobValue("\x89PNG"),
       std::int64_t{-9223372036854775807LL}},
  };
}

}  // namespace tessaly::testing
