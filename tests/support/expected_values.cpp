/*
 * Helpers that turn the shared fixtures' JSON expectations into values comparable with decoded
 * cells. ExpectValue picks a comparison from the field's type code: a JSON null accepts a null or
 * empty cell, blobs are compared as base64-decoded bytes, date and time types as the "datetime"
 * number, BCD as four-decimal text from CurrencyText, and other numeric types by the matching
 * Variant kind. Any type code not listed there is compared as a Latin-1 string.
 */
#include "tests/support/expected_values.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "reader/table_format.h"
#include "tests/support/fixture_json_text.h"

namespace tessaly::testing {

// nlohmann::json holds strings as UTF-8, so fixture text is turned back into one byte per
// character before it is compared with cell bytes.
std::string Latin1(const nlohmann::json& text) { return fixture::json_text::Latin1FromUtf8(text.get<std::string>()); }

std::string Base64Decode(const std::string& text) { return fixture::json_text::BytesFromBase64(text); }

// Sixteen bytes give "0x" plus 32 digits; a first byte 0x0A followed by 0xFF starts "0x0AFF".
std::string HexBytes(const std::array<std::uint8_t, 16>& bytes) {
  std::string out = "0x";
  // Two hex digits plus the terminator that snprintf writes.
  char two[3];
  for (auto b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

std::string StatusName(RowState status) {
  switch (status) {
    case RowState::Deleted: return "deleted";
    case RowState::Error: return "error";
    // Every state other than Deleted and Error reports "normal".
    default: return "normal";
  }
}

std::string CurrencyText(std::int64_t v) {
  const bool negative = v < 0;
  // The negation is done in unsigned arithmetic so the smallest int64 value does not overflow; it
  // yields 2^63.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char text[40];
  // -12346 gives magnitude 12346, whole part 1 and fraction 2346, so "-1.2346"; 5 gives "0.0005".
  std::snprintf(text, sizeof text, "%s%llu.%04llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
  return text;
}

void ExpectValue(int typeCode, const Variant& actual, const nlohmann::json& expected) {
  if (expected.is_null()) {
    EXPECT_TRUE(actual.IsNullOrEmpty()) << "expected Null";
    return;
  }
  switch (typeCode) {
    case field_type::Blob:
      // On a kind mismatch, ASSERT_EQ returns from ExpectValue, so the As... getter below never
      // reads the wrong kind.
      ASSERT_EQ(actual.Kind(), VariantKind::String);
      EXPECT_EQ(actual.AsString(), Base64Decode(expected.get<std::string>()));
      return;
    case field_type::Date:
    case field_type::Time:
    case field_type::TimeStamp:
      ASSERT_EQ(actual.Kind(), VariantKind::DateTime);
      // Expected date-time values are objects with a "datetime" member, compared within
      // EXPECT_DOUBLE_EQ's small tolerance, while Float below must match exactly.
      EXPECT_DOUBLE_EQ(actual.AsDateTime(), expected["datetime"].get<double>());
      return;
    case field_type::BCD:
      ASSERT_EQ(actual.Kind(), VariantKind::Currency);
      EXPECT_EQ(CurrencyText(actual.AsCurrency()), expected.get<std::string>());
      return;
    case field_type::Boolean:
      ASSERT_EQ(actual.Kind(), VariantKind::Boolean);
      EXPECT_EQ(actual.AsBoolean(), expected.get<bool>());
      return;
    case field_type::Float:
      ASSERT_EQ(actual.Kind(), VariantKind::Double);
      EXPECT_EQ(actual.AsDouble(), expected.get<double>());
      return;
    case field_type::UnsignedLargeInteger:
      // Only the unsigned large integer uses the Unsigned kind; the smaller unsigned types are
      // expected as Integer.
      ASSERT_EQ(actual.Kind(), VariantKind::Unsigned);
      EXPECT_EQ(actual.AsUnsigned(), expected.get<std::uint64_t>());
      return;
    case field_type::ShortInteger:
    case field_type::Integer:
    case field_type::UnsignedShortInteger:
    case field_type::UnsignedInteger:
    case field_type::LargeInteger:
      ASSERT_EQ(actual.Kind(), VariantKind::Integer);
      EXPECT_EQ(actual.AsInteger(), expected.get<std::int64_t>());
      return;
    default:
      ASSERT_EQ(actual.Kind(), VariantKind::String);
      EXPECT_EQ(actual.AsString(), Latin1(expected));
      return;
  }
}

}  // namespace tessaly::testing
