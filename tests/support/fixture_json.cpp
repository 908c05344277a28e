/*
 * Turns a parsed JSON document into a FixtureDescription. Each object's keys are first checked
 * against a fixed list; then each known key is copied into a TableSpec or FieldSpec member, and a
 * member keeps its default when its key is absent. Text values go through Latin-1 conversion.
 * Errors throw std::invalid_argument with a path such as records[2].values.name. Fields are parsed
 * before records because record values are matched against the field list.
 */
#include "tests/support/fixture_json.h"

#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "tests/support/fixture_json_text.h"
#include "tests/support/fixture_json_values.h"

namespace tessaly::fixture {

namespace {

using nlohmann::json;

// Every parse error passes through here and reads as "path: message".
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}

// Misspelt keys would silently fall back to defaults; refuse them instead.
void CheckKeys(const json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
  if (!object.is_object()) Bad(where, "expected an object");
  // Only key names are checked here; each value is checked later by the code that reads it.
  for (const auto& item : object.items()) {
    bool known = false;
    for (std::string_view key : allowed) known = known || key == item.key();
    if (!known) Bad(where, "unknown key \"" + item.key() + "\"");
  }
}

template <class T>
void Take(const json& object, const char* key, T& out, const std::string& where) {
  if (!object.contains(key)) return;
  try {
    // get<T> throws on a wrong JSON kind, such as a string where a number is expected; the message
    // is rewrapped with the key's path, e.g. header.blob_block_size.
    out = object.at(key).get<T>();
  } catch (const json::exception& e) {
    Bad(where + "." + key, e.what());
  }
}

template <class T>
void Take(const json& object, const char* key, std::optional<T>& out, const std::string& where) {
  if (!object.contains(key)) return;
  // A present key always sets the optional, even to the value the default would give, so the
  // encoder then uses it instead of deriving one.
  T value{};
  Take(object, key, value, where);
  out = value;
}

void TakeText(const json& object, const char* key, std::string& out, const std::string& where) {
  std::string utf8;
  Take(object, key, utf8, where);
  // Converted only when the key is present, so an absent key keeps the existing text instead of
  // emptying it.
  if (object.contains(key)) out = json_text::Latin1FromUtf8(utf8);
}

void ParseHeader(const json& header, TableSpec& spec) {
  const std::string where = "header";
  CheckKeys(header, where,
            {"next_free_record", "next_end_record", "last_record_id", "last_auto_inc", "record_count",
             "blob_block_size", "last_blob_signature", "index_page_size", "last_updated", "last_updated_iso",
             "description", "locale_id", "user_major", "user_minor", "signature"});
  Take(header, "next_free_record", spec.nextFreeRecord, where);
  Take(header, "next_end_record", spec.nextEndRecord, where);
  Take(header, "last_record_id", spec.lastRecordId, where);
  Take(header, "last_auto_inc", spec.lastAutoInc, where);
  Take(header, "record_count", spec.recordCount, where);
  Take(header, "blob_block_size", spec.blobBlockSize, where);
  Take(header, "last_blob_signature", spec.lastBlobSignature, where);
  Take(header, "index_page_size", spec.indexPageSize, where);
  Take(header, "last_updated", spec.lastUpdated, where);
  // Read after last_updated, so when both keys are given the ISO form wins.
  if (header.contains("last_updated_iso")) {
    std::string iso;
    Take(header, "last_updated_iso", iso, where);
    const auto parts = json_text::ParseDateTime(iso);
    spec.lastUpdated = StoredLastUpdated(parts.day, parts.ms);
  }
  TakeText(header, "description", spec.description, where);
  Take(header, "locale_id", spec.localeId, where);
  Take(header, "user_major", spec.userMajor, where);
  Take(header, "user_minor", spec.userMinor, where);
  if (header.contains("signature")) {
    std::string hex;
    Take(header, "signature", hex, where);
    const std::string bytes = json_text::BytesFromHex(hex);
    // BytesFromHex skips spaces, so spaced digits are accepted as long as exactly 16 bytes result.
    if (bytes.size() != 16) Bad(where + ".signature", "expected 32 hex digits");
    Digest16 signature{};
    for (std::size_t i = 0; i < 16; ++i) signature[i] = static_cast<std::uint8_t>(bytes[i]);
    spec.signature = signature;
  }
}

struct TypeName {
  std::string_view name;
  int typeCode;
  int subType;
};

// Several names share a type code and differ only by subtype; for example, memo and binary are
// both blob fields.
constexpr TypeName kTypeNames[] = {
    {"string", type::kString, 0},
    {"date", type::kDate, 0},
    {"blob", type::kBlob, 0},
    {"memo", type::kBlob, subtype::kMemo},
    {"binary", type::kBlob, subtype::kBinary},
    {"formatted_memo", type::kBlob, subtype::kFormattedMemo},
    {"graphic", type::kBlob, subtype::kGraphic},
    {"boolean", type::kBoolean, 0},
    {"short", type::kShort, 0},
    {"integer", type::kInteger, 0},
    {"autoinc", type::kInteger, subtype::kAutoInc},
    {"float", type::kFloat, 0},
    {"currency", type::kFloat, subtype::kMoney},
    {"bcd", type::kBcd, 0},
    {"bytes", type::kBytes, 0},
    {"time", type::kTime, 0},
    {"timestamp", type::kTimeStamp, 0},
    {"ushort", type::kUShort, 0},
    {"uint", type::kUInt, 0},
    {"largeint", type::kLargeInt, 0},
    {"ulargeint", type::kULargeInt, 0},
};

void ParseType(const json& value, FieldSpec& field, const std::string& where) {
  if (value.is_number_integer()) {
    // A numeric type sets only the code and leaves the subtype at its default.
    field.typeCode = value.get<int>();
    return;
  }
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    for (const TypeName& known : kTypeNames) {
      if (known.name != name) continue;
      field.typeCode = known.typeCode;
      field.subType = known.subType;
      return;
    }
  }
  // Reached for an unknown name and for any other JSON kind, such as a float or an array.
  Bad(where + ".type", "unknown field type " + value.dump());
}

FieldSpec ParseField(const json& item, const std::string& where) {
  CheckKeys(item, where,
            {"name", "type", "subtype", "size", "scale", "decimals", "required", "description", "minimum", "maximum",
             "default", "compression", "data_size", "offset", "no"});
  if (!item.contains("name") || !item.contains("type")) Bad(where, "needs a name and a type");
  FieldSpec field;
  TakeText(item, "name", field.name, where);
  ParseType(item.at("type"), field, where);
  // Taken after ParseType, so an explicit subtype replaces the one implied by a type name such as
  // autoinc.
  Take(item, "subtype", field.subType, where);
  Take(item, "size", field.size, where);
  Take(item, "scale", field.scale, where);
  Take(item, "decimals", field.decimals, where);
  Take(item, "required", field.required, where);
  TakeText(item, "description", field.description, where);
  TakeText(item, "minimum", field.minValue, where);
  TakeText(item, "maximum", field.maxValue, where);
  TakeText(item, "default", field.defaultValue, where);
  Take(item, "compression", field.compression, where);
  Take(item, "data_size", field.dataSize, where);
  Take(item, "offset", field.offset, where);
  Take(item, "no", field.fieldNo, where);
  return field;
}

std::uint8_t ParseState(const json& value, const std::string& where) {
  // A raw byte lets a record carry any state value; 256 or a negative number falls through to the
  // names and fails.
  if (value.is_number_unsigned() && value.get<unsigned>() <= 255) {
    return static_cast<std::uint8_t>(value.get<unsigned>());
  }
  if (value == "normal") return state::kNormal;
  if (value == "deleted") return state::kDeleted;
  if (value == "error") return state::kError;
  Bad(where, "expected normal, deleted, error or a byte value");
}

std::vector<FixtureValue> ParseValues(const json& values, const std::vector<FieldSpec>& fields,
                                      const std::string& where) {
  std::vector<FixtureValue> out;
  if (values.is_array()) {
    // A shorter array is allowed; the result then holds one value per given item, fewer than the
    // fields.
    if (values.size() > fields.size()) Bad(where, "more values than fields");
    for (std::size_t i = 0; i < values.size(); ++i) {
      out.push_back(ParseFieldValue(values[i], fields[i], where + "[" + std::to_string(i) + "]"));
    }
    return out;
  }
  if (!values.is_object()) Bad(where, "expected an array or an object of values");
  // In the object form every field starts null, and only the named fields are filled.
  out.resize(fields.size(), FixtureNull{});
  std::map<std::string, std::size_t, std::less<>> index;
  // emplace keeps the first index, so when field names repeat, an object key reaches only the
  // first field with that name.
  for (std::size_t i = 0; i < fields.size(); ++i) index.emplace(fields[i].name, i);
  for (const auto& item : values.items()) {
    // Keys are converted to Latin-1 before the lookup, to match field names that TakeText
    // converted the same way.
    const auto found = index.find(json_text::Latin1FromUtf8(item.key()));
    if (found == index.end()) Bad(where, "no field named \"" + item.key() + "\"");
    out[found->second] = ParseFieldValue(item.value(), fields[found->second], where + "." + item.key());
  }
  return out;
}

// A record is an array or object of values, or {"state", "values"}, or {"raw_hex"}.
FixtureRecord ParseRecord(const json& item, const std::vector<FieldSpec>& fields, const std::string& where) {
  FixtureRecord record;
  // A bare array holds positional values, and the record keeps its default state.
  if (item.is_array()) {
    record.values = ParseValues(item, fields, where);
    return record;
  }
  CheckKeys(item, where, {"state", "values", "raw_hex"});
  // raw_hex takes precedence: state and values are ignored even if present.
  if (item.contains("raw_hex")) {
    record.rawBytes = json_text::BytesFromHex(item.at("raw_hex").get<std::string>());
    return record;
  }
  if (item.contains("state")) record.state = ParseState(item.at("state"), where + ".state");
  if (item.contains("values")) record.values = ParseValues(item.at("values"), fields, where + ".values");
  return record;
}

}  // namespace

FixtureDescription ParseDescription(const json& document) {
  CheckKeys(document, "description",
            {"version", "header", "password", "blob_file", "record_size", "first_field_offset", "fields", "records",
             "comment"});
  FixtureDescription out;
  TableSpec& spec = out.spec;
  const std::string where = "description";
  Take(document, "version", spec.versionCode, where);
  if (document.contains("header")) ParseHeader(document.at("header"), spec);
  if (document.contains("password")) {
    std::string password;
    TakeText(document, "password", password, where);
    // Assigned only when the key is present, so an absent password leaves spec.password untouched.
    spec.password = password;
  }
  Take(document, "blob_file", spec.writeBlobFile, where);
  Take(document, "record_size", spec.recordSize, where);
  Take(document, "first_field_offset", spec.firstFieldOffset, where);

  // A missing fields or records key yields an empty array; a present one of another JSON kind is
  // rejected.
  const json fields = document.value("fields", json::array());
  if (!fields.is_array()) Bad("fields", "expected an array");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    spec.fields.push_back(ParseField(fields[i], "fields[" + std::to_string(i) + "]"));
  }
  const json records = document.value("records", json::array());
  if (!records.is_array()) Bad("records", "expected an array");
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Records need spec.fields complete, because their values resolve against the fields by
    // position or by name.
    out.records.push_back(ParseRecord(records[i], spec.fields, "records[" + std::to_string(i) + "]"));
  }
  return out;
}

FixtureDescription ReadDescription(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  json document;
  try {
    // Parse errors become runtime_error naming the file; invalid_argument from ParseDescription
    // passes through unchanged.
    document = json::parse(in);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
  return ParseDescription(document);
}

}  // namespace tessaly::fixture
