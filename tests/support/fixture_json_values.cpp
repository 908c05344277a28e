/*
 * Turns one JSON value from a fixture description into a FixtureValue, choosing the variant by the
 * JSON type and, for strings and byte objects, also by the field's type code. ParseFieldValue maps
 * scalars directly, sends strings to ParseStringValue and objects to ParseObjectValue, which reads
 * the first of the keys raw, blob_ref, bcd, hex and base64 that is present. Errors from the JSON
 * library or the text converters leave as std::invalid_argument prefixed with `where`.
 */
#include "tests/support/fixture_json_values.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tests/support/fixture_json_text.h"

namespace tessaly::fixture {

namespace {

using nlohmann::json;

// Prefixes the location so a failure names its value, e.g. "records[3].values[1]: expected a
// string".
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}

// A missing key makes at() throw a json::exception, which ParseFieldValue rewraps with `where`;
// the key is appended to the location for the type error.
std::string StringMember(const json& object, const char* key, const std::string& where) {
  const json& member = object.at(key);
  if (!member.is_string()) Bad(where + "." + key, "expected a string");
  return member.get<std::string>();
}

// Object forms: {"raw": hex, "null_flag": n}, {"blob_ref": n}, {"hex": ...} or
// {"base64": ...} (blob content, or value bytes outside BLOB fields, "stored" to skip
// compression), {"bcd": text, "precision": p, "places": s}.
FixtureValue ParseObjectValue(const json& value, const FieldSpec& field, const std::string& where) {
  // The keys are tested in this order, so an object holding both raw and hex is read as raw; a
  // null_flag left out is 1, a present value.
  if (value.contains("raw")) {
    return FixtureRaw{json_text::BytesFromHex(StringMember(value, "raw", where)),
                      value.value("null_flag", std::uint8_t{1})};
  }
  if (value.contains("blob_ref")) return FixtureBlobRef{value.at("blob_ref").get<std::int32_t>()};
  // Precision 0 and places -1 leave both open; ValueWriter then takes them from the field's size
  // and scale or from the text.
  if (value.contains("bcd")) {
    return FixtureBcd{StringMember(value, "bcd", where), value.value("precision", 0), value.value("places", -1)};
  }
  std::string bytes;
  if (value.contains("hex")) {
    bytes = json_text::BytesFromHex(StringMember(value, "hex", where));
  } else if (value.contains("base64")) {
    bytes = json_text::BytesFromBase64(StringMember(value, "base64", where));
  } else {
    // Bad never returns, so an unrecognised object never reaches the code below with empty bytes.
    Bad(where, "expected one of raw, blob_ref, bcd, hex or base64");
  }
  // Hex or Base64 bytes are blob content in a BLOB field, compressed with the field's level unless
  // "stored" is true; in any other field they are value bytes with null flag 1.
  if (field.typeCode == type::kBlob) return FixtureBlob{std::move(bytes), value.value("stored", false)};
  return FixtureRaw{std::move(bytes), 1};
}

// The field's type decides how text is read: "12:30:00" in a Time field becomes 45,000,000 ms,
// while the same text in a String field stays text.
FixtureValue ParseStringValue(const std::string& text, const FieldSpec& field) {
  switch (field.typeCode) {
    case type::kDate: return FixtureDate{json_text::ParseDate(text)};
    case type::kTime: return FixtureTime{json_text::ParseTime(text)};
    case type::kTimeStamp: {
      const auto parts = json_text::ParseDateTime(text);
      // Day and milliseconds become one count: day 1 at 00:00:01 is 86,400,000 + 1,000 ms.
      return FixtureTimeStamp{TimeStampMs(parts.day, parts.ms)};
    }
    case type::kBcd: return FixtureBcd{text, 0, -1};
    case type::kBlob: return FixtureBlob{json_text::Latin1FromUtf8(text), false};
    // Every other type gets the text as Latin-1 bytes, and ValueWriter decides how the field
    // stores it.
    default: return json_text::Latin1FromUtf8(text);
  }
}

}  // namespace

FixtureValue ParseFieldValue(const json& value, const FieldSpec& field, const std::string& where) {
  try {
    switch (value.type()) {
      case json::value_t::null: return FixtureNull{};
      case json::value_t::boolean: return value.get<bool>();
      case json::value_t::number_integer: return value.get<std::int64_t>();
      case json::value_t::number_unsigned: {
        // JSON gives every non-negative integer as unsigned; keep those that fit signed.
        const auto number = value.get<std::uint64_t>();
        // 2^63 and above have no signed form and stay unsigned.
        if (number <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(number);
        return number;
      }
      case json::value_t::number_float: return value.get<double>();
      case json::value_t::string: return ParseStringValue(value.get<std::string>(), field);
      case json::value_t::object: return ParseObjectValue(value, field, where);
      default: Bad(where, "unexpected JSON value " + value.dump());
    }
  } catch (const json::exception& e) {
    // JSON library errors, such as a wrong type for blob_ref or a missing key, get the location
    // prefix.
    Bad(where, e.what());
  } catch (const std::invalid_argument& e) {
    // Messages that already start with `where` came from Bad and are rethrown unchanged, so the
    // prefix appears once; converter messages get it added.
    if (std::string_view(e.what()).starts_with(where)) throw;
    Bad(where, e.what());
  }
}

}  // namespace tessaly::fixture
