#include "tests/support/expected_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "reader/dbisam_format.h"

namespace tessaly::testing {

std::string Latin1(const nlohmann::json& text) {
  const std::string utf8 = text.get<std::string>();
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      i += 1;
    } else {
      // Two-byte sequences cover U+0080..U+07FF, which holds all of Latin-1.
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += static_cast<char>(code);
      i += 2;
    }
  }
  return out;
}

std::string Base64Decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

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
