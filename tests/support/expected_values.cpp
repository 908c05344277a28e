#include "tests/support/expected_values.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "reader/dbisam_format.h"
#include "tests/support/fixture_json_text.h"

namespace tessaly::testing {

std::string Latin1(const nlohmann::json& text) {
  return fixture::json_text::Latin1FromUtf8(text.get<std::string>());
}

std::string Base64Decode(const std::string& text) { return fixture::json_text::BytesFromBase64(text); }

std::string HexBytes(const std::array<std::uint8_t, 16>& bytes) {
  std::string out = "0x";
  char two[3];
  for (auto b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

std::string StatusName(TVxIRowStatus status) {
  switch (status) {
    case TVxIRowStatus::rsDeleted: return "deleted";
    case TVxIRowStatus::rsError: return "error";
    default: return "normal";
  }
}

std::string CurrencyText(std::int64_t v) {
  const bool negative = v < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char text[40];
  std::snprintf(text, sizeof text, "%s%llu.%04llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude / 10000),
                static_cast<unsigned long long>(magnitude % 10000));
  return text;
}

void ExpectValue(int typeCode, const Variant& actual, const nlohmann::json& expected) {
  if (expected.is_null()) {
    EXPECT_TRUE(actual.IsNullOrEmpty()) << "expected Null";
    return;
  }
  switch (typeCode) {
    case ftBlob:
      ASSERT_EQ(actual.Kind(), VariantKind::String);
      EXPECT_EQ(actual.AsString(), Base64Decode(expected.get<std::string>()));
      return;
    case ftDate:
    case ftTime:
    case ftTimeStamp:
      ASSERT_EQ(actual.Kind(), VariantKind::DateTime);
      EXPECT_DOUBLE_EQ(actual.AsDateTime(), expected["datetime"].get<double>());
      return;
    case ftBCD:
      ASSERT_EQ(actual.Kind(), VariantKind::Currency);
      EXPECT_EQ(CurrencyText(actual.AsCurrency()), expected.get<std::string>());
      return;
    case ftBoolean:
      ASSERT_EQ(actual.Kind(), VariantKind::Boolean);
      EXPECT_EQ(actual.AsBoolean(), expected.get<bool>());
      return;
    case ftFloat:
      ASSERT_EQ(actual.Kind(), VariantKind::Double);
      EXPECT_EQ(actual.AsDouble(), expected.get<double>());
      return;
    case ftUnsignedLargeInteger:
      ASSERT_EQ(actual.Kind(), VariantKind::Unsigned);
      EXPECT_EQ(actual.AsUnsigned(), expected.get<std::uint64_t>());
      return;
    case ftShortInteger:
    case ftInteger:
    case ftUnsignedShortInteger:
    case ftUnsignedInteger:
    case ftLargeInteger:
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
