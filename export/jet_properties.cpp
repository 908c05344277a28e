/*
 * Builds the LvProp blob that gives each Boolean column a check-box display and a Yes/No format. A
 * names chunk lists the two property names once, and each column-properties chunk then refers to
 * them by index: 0 for DisplayControl and 1 for Format. Every chunk, block and property carries
 * its own length, so a reader can step over it.
 */
#include "export/jet_properties.h"

#include "export/binary_bytes.h"
#include "export/code_page_output.h"

namespace tessaly {

namespace {

constexpr std::uint16_t kNames = 0x0080;
constexpr std::uint16_t kColumnProperties = 0x0001;
constexpr std::uint8_t kIntegerProperty = 3;
constexpr std::uint8_t kTextProperty = 10;
constexpr std::int16_t kCheckBox = 106;

// The 4-byte length counts the 6-byte chunk header as well as the payload, so a 10-byte payload
// gives 16.
std::string Chunk(std::uint16_t type, const std::string& payload) {
  std::string out;
  AppendLittleEndian(out, static_cast<std::uint32_t>(payload.size() + 6));
  AppendLittleEndian(out, type);
  return out + payload;
}

// The 2-byte prefix is the byte count of the UTF-16LE text, not its character count: "Format"
// gives 12.
std::string Named(const std::string& ansi) {
  const std::string name = AnsiToUtf16LE(ansi);
  std::string out;
  AppendLittleEndian(out, static_cast<std::uint16_t>(name.size()));
  return out + name;
}

// One property: its length, DDL flag, type, the index of its name and its value.
std::string Property(std::uint8_t type, std::uint16_t nameIndex, const std::string& value) {
  std::string out;
  // The length includes this property's 8 header bytes, so a 2-byte integer value gives 10.
  AppendLittleEndian(out, static_cast<std::uint16_t>(value.size() + 8));
  out += '\0';
  out += static_cast<char>(type);
  AppendLittleEndian(out, nameIndex);
  AppendLittleEndian(out, static_cast<std::uint16_t>(value.size()));
  return out + value;
}

}  // namespace

std::string BooleanProperties(const std::vector<JetColumn>& columns) {
  std::string blocks;
  for (const JetColumn& column : columns) {
    if (column.type != JetType::Boolean) continue;
    std::string checkBox;
    AppendLittleEndian(checkBox, kCheckBox);
    const std::string body = Named(column.name) + Property(kIntegerProperty, 0, checkBox) +
                             Property(kTextProperty, 1, AnsiToUtf16LE("Yes/No"));
    std::string block;
    // The block's leading 4-byte length counts itself too, along with the column name and its two
    // properties.
    AppendLittleEndian(block, static_cast<std::uint32_t>(body.size() + 4));
    blocks += Chunk(kColumnProperties, block + body);
  }
  // With no Boolean column the result is empty rather than a header that holds only names.
  if (blocks.empty()) return {};
  return std::string("MR2\0", 4) + Chunk(kNames, Named("DisplayControl") + Named("Format")) + blocks;
}

}  // namespace tessaly
