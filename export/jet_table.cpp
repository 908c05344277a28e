/*
 * Encodes and decodes the Jet 4 table layer: column layout, rows, table definitions split across
 * pages, and Text values. LayOutJetColumns gives each column its number and either a fixed offset
 * or a variable index. EncodeJetRow and DecodeJetRow depend on those fields, and
 * EncodeJetTableDefinition stores them where DecodeJetTableDefinition reads them back. The
 * definition is built as one stream whose first 8 bytes are the page header;
 * JetTableDefinitionPageCount and JetTableDefinitionPages cut it into linked pages. Names and Text
 * values pass through UTF-16LE, converted from and back to ANSI.
 */
#include "export/jet_table.h"

#include <algorithm>
#include <array>

#include "export/binary_bytes.h"
#include "export/code_page_output.h"
#include "model/code_page.h"

namespace tessaly {

namespace {

// Offsets in a Jet 4 table definition.
constexpr std::size_t kRowCountAt = 16;
constexpr std::size_t kTableTypeAt = 40;
constexpr std::size_t kColumnCountAt = 45;
constexpr std::size_t kRealIndexCountAt = 51;
constexpr std::size_t kUsedPagesAt = 55;
constexpr std::size_t kFreePagesAt = 59;
constexpr std::size_t kColumnsAt = 63;
constexpr std::size_t kColumnEntrySize = 25;
constexpr std::uint16_t kGeneralSortOrder = 0x0409;

// Overwrites two bytes in place, low byte first; at + 1 must already lie inside the string.
void Write16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Names this writer stores come from ANSI texts; a character ANSI lacks becomes "?".
std::string Utf16ToAnsi(const std::string& utf16) {
  // The 256 code points are computed once, on first use. The reverse lookup is a linear search, so
  // the lowest byte that maps to a given code point wins.
  static const std::array<char32_t, 256> codePoints = [] {
    std::array<char32_t, 256> points{};
    for (std::size_t b = 0; b < points.size(); ++b) points[b] = AnsiCodePoint(static_cast<unsigned char>(b));
    return points;
  }();
  std::string out;
  // A trailing odd byte is dropped, because the loop stops once a whole 16-bit unit no longer
  // fits.
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const char32_t unit = static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8;
    const auto found = std::find(codePoints.begin(), codePoints.end(), unit);
    out += found == codePoints.end() ? '?' : static_cast<char>(found - codePoints.begin());
  }
  return out;
}

}  // namespace

std::uint16_t JetFixedSize(JetType type) {
  switch (type) {
    case JetType::Byte: return 1;
    case JetType::Integer: return 2;
    case JetType::Long:
    case JetType::Single: return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime: return 8;
    default: return 0;
  }
}

bool IsJetFixed(JetType type) { return type == JetType::Boolean || JetFixedSize(type) > 0; }

// Fixed columns are packed in column order from offset 0, each taking its JetFixedSize bytes.
// Boolean takes 0 bytes, so it shares its offset with the next fixed column. Example: Long, Text,
// Boolean, Double gives Long offset 0, Text varIndex 0, Boolean offset 4 and Double offset 4.
std::vector<JetColumn> LayOutJetColumns(std::vector<JetColumn> columns) {
  std::uint16_t fixedOffset = 0;
  std::uint16_t varIndex = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    JetColumn& column = columns[i];
    column.number = static_cast<std::uint16_t>(i);
    if (IsJetFixed(column.type)) {
      column.length = JetFixedSize(column.type);
      column.fixedOffset = fixedOffset;
      fixedOffset = static_cast<std::uint16_t>(fixedOffset + column.length);
    } else {
      // Memo and OLE lengths become 0 because the row holds only their reference; Text and Binary
      // keep the length the caller gave.
      if (IsJetLong(column.type)) column.length = 0;
      column.varIndex = varIndex++;
    }
  }
  return columns;
}

std::string EncodeJetRow(const std::vector<JetColumn>& columns, const JetRowValues& values) {
  // The fixed area reaches the end of the farthest fixed column, so a table whose only fixed
  // columns are Boolean has no fixed area.
  std::size_t fixedSize = 0;
  std::size_t varCount = 0;
  for (const JetColumn& column : columns) {
    if (IsJetFixed(column.type))
      fixedSize = std::max<std::size_t>(fixedSize, column.fixedOffset + column.length);
    else
      ++varCount;
  }
  std::string row;
  AppendLittleEndian(row, static_cast<std::uint16_t>(columns.size()));
  row.append(fixedSize, '\0');
  // One bit per column, rounded up to whole bytes: 9 columns take 2 bytes. For a Boolean column
  // the bit is the value itself; for any other column a set bit means not Null.
  std::string nullMask((columns.size() + 7) / 8, '\0');
  // Slots are indexed by varIndex, so variable values are written in varIndex order. This relies
  // on the indexes running 0 to varCount - 1, as LayOutJetColumns assigns them.
  std::vector<const JetColumn*> variable(varCount, nullptr);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const JetColumn& column = columns[i];
    const auto& value = values[i];
    // values is read by position and unchecked, so it must hold one entry per column.
    const bool set = column.type == JetType::Boolean ? value && *value == "\1" : value.has_value();
    if (set) nullMask[column.number / 8] = static_cast<char>(nullMask[column.number / 8] | (1 << (column.number % 8)));
    if (!IsJetFixed(column.type))
      variable[column.varIndex] = &column;
    else if (value && column.type != JetType::Boolean)
      row.replace(2 + column.fixedOffset, column.length, *value);
  }
  if (varCount > 0) {
    std::vector<std::uint16_t> offsets;
    for (const JetColumn* column : variable) {
      // Offsets are counted from the start of the row. A Null variable column gets the same offset
      // as the next one, so it reads back with zero length.
      offsets.push_back(static_cast<std::uint16_t>(row.size()));
      if (const auto& value = values[column->number]) row += *value;
    }
    // From here the row holds the end-of-data offset, the start offsets last-to-first, then the
    // count. Example: starts 10 and 15 with data ending at 20 are written as 20, 15, 10, 2. A
    // reader working back from the null mask therefore meets the count first.
    AppendLittleEndian(row, static_cast<std::uint16_t>(row.size()));  // end of data
    for (auto at = offsets.rbegin(); at != offsets.rend(); ++at) AppendLittleEndian(row, *at);
    AppendLittleEndian(row, static_cast<std::uint16_t>(varCount));
  }
  return row + nullMask;
}

std::string EncodeJetTableDefinition(const JetTableDefinition& table) {
  // The bytes up to the column entries start zeroed, which leaves both index counts 0. Bytes 0-1
  // are set next, and bytes 8-11 receive the length at the end.
  std::string out(kColumnsAt, '\0');
  out[0] = 0x02;
  out[1] = 0x01;
  std::string rows;
  AppendLittleEndian(rows, table.rowCount);
  out.replace(kRowCountAt, 4, rows);
  out[24] = 0x01;  // autonumbers work
  out[kTableTypeAt] = table.system ? 0x53 : 0x4E;
  std::uint16_t varCount = 0;
  for (const JetColumn& column : table.columns)
    varCount = static_cast<std::uint16_t>(varCount + !IsJetFixed(column.type));
  // The column count goes both at 41 and at kColumnCountAt (45); 43 holds the number of variable
  // columns.
  Write16(out, 41, static_cast<std::uint16_t>(table.columns.size()));
  Write16(out, 43, varCount);
  Write16(out, kColumnCountAt, static_cast<std::uint16_t>(table.columns.size()));
  std::string maps;
  AppendLittleEndian(maps, table.usedPagesRow);
  AppendLittleEndian(maps, table.freePagesRow);
  out.replace(kUsedPagesAt, 8, maps);
  // Each entry is 25 bytes: type, 4 zero bytes, number, varIndex, number again, sort order, 2 zero
  // bytes, fixed/variable flag, compression flag, 4 zero bytes, fixed offset and length.
  // DecodeJetTableDefinition reads it at offsets 5, 7, 21 and 23.
  for (const JetColumn& column : table.columns) {
    std::string entry;
    entry += static_cast<char>(column.type);
    AppendLittleEndian(entry, std::uint32_t{0});
    AppendLittleEndian(entry, column.number);
    AppendLittleEndian(entry, column.varIndex);
    AppendLittleEndian(entry, column.number);
    const bool text = column.type == JetType::Text || column.type == JetType::Memo;
    AppendLittleEndian(entry, text ? kGeneralSortOrder : std::uint16_t{0});
    AppendLittleEndian(entry, std::uint16_t{0});
    entry += static_cast<char>(IsJetFixed(column.type) ? 0x03 : 0x02);
    entry += static_cast<char>(text ? 0x01 : 0x00);  // compressed Unicode
    entry.append(4, '\0');
    AppendLittleEndian(entry, column.fixedOffset);
    AppendLittleEndian(entry, column.length);
    out += entry;
  }
  // Names follow all the entries, in column order, each as a 2-byte byte length followed by
  // UTF-16LE text.
  for (const JetColumn& column : table.columns) {
    const std::string name = AnsiToUtf16LE(column.name);
    AppendLittleEndian(out, static_cast<std::uint16_t>(name.size()));
    out += name;
  }
  AppendLittleEndian(out, std::uint16_t{0xFFFF});  // no long-value column maps
  std::string length;
  // The length is written last because it covers everything after the 8-byte header, names
  // included.
  AppendLittleEndian(length, static_cast<std::uint32_t>(out.size() - 8));
  out.replace(8, 4, length);
  return out;
}

// The first page carries 4096 stream bytes and each further page 4088; the expression rounds the
// remainder up. Example: 5000 bytes gives 1 + (904 + 4087) / 4088 = 2, and exactly 4096 bytes
// gives 1.
std::size_t JetTableDefinitionPageCount(const std::string& stream) {
  if (stream.size() < kJetPageSize) return 1;
  return 1 + (stream.size() - kJetPageSize + (kJetPageSize - 8)) / (kJetPageSize - 8);
}

std::vector<std::string> JetTableDefinitionPages(const std::string& stream, const std::vector<std::uint32_t>& pages) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string page;
    if (i == 0) {
      page = stream.substr(0, kJetPageSize);
    } else {
      // A continuation page starts with its own 8-byte header, whose first two bytes match those
      // at the start of the stream, followed by the next 4088 stream bytes.
      page = std::string("\x02\x01\0\0\0\0\0\0", 8) + stream.substr(from, kJetPageSize - 8);
    }
    from += i == 0 ? kJetPageSize : kJetPageSize - 8;
    const std::size_t used = page.size();
    page.resize(kJetPageSize, '\0');
    // Bytes 2-3 receive the free space left before padding, and bytes 4-7 the next page's number
    // (0 on the last page). On the first page this overwrites stream bytes 2-7, which
    // EncodeJetTableDefinition leaves zero.
    Write16(page, 2, static_cast<std::uint16_t>(kJetPageSize - used));
    std::string next;
    AppendLittleEndian(next, i + 1 < pages.size() ? pages[i + 1] : std::uint32_t{0});
    page.replace(4, 4, next);
    out.push_back(page);
  }
  return out;
}

std::optional<JetTableDefinition> DecodeJetTableDefinition(const std::string& stream) {
  if (stream.size() < kColumnsAt || stream[0] != 0x02) return std::nullopt;
  JetTableDefinition table;
  // Column entries start after one 12-byte entry per index counted at kRealIndexCountAt. With 2
  // such indexes, the first column entry is at 63 + 24 = 87.
  table.indexCount =
      ReadLittleEndian<std::uint32_t>(stream, kRealIndexCountAt) + ReadLittleEndian<std::uint32_t>(stream, 47);
  table.rowCount = ReadLittleEndian<std::uint32_t>(stream, kRowCountAt);
  table.system = stream[kTableTypeAt] == 0x53;
  table.usedPagesRow = ReadLittleEndian<std::uint32_t>(stream, kUsedPagesAt);
  table.freePagesRow = ReadLittleEndian<std::uint32_t>(stream, kFreePagesAt);
  const std::uint16_t count = ReadLittleEndian<std::uint16_t>(stream, kColumnCountAt);
  std::size_t at =
      kColumnsAt + 12 * static_cast<std::size_t>(ReadLittleEndian<std::uint32_t>(stream, kRealIndexCountAt));
  if (stream.size() < at + count * kColumnEntrySize) return std::nullopt;
  for (std::uint16_t i = 0; i < count; ++i, at += kColumnEntrySize) {
    JetColumn column;
    column.type = static_cast<JetType>(stream[at]);
    column.number = ReadLittleEndian<std::uint16_t>(stream, at + 5);
    column.varIndex = ReadLittleEndian<std::uint16_t>(stream, at + 7);
    column.fixedOffset = ReadLittleEndian<std::uint16_t>(stream, at + 21);
    column.length = ReadLittleEndian<std::uint16_t>(stream, at + 23);
    table.columns.push_back(column);
  }
  // Names are read in entry order. Going back to ANSI turns any character that ANSI lacks into
  // '?'.
  for (JetColumn& column : table.columns) {
    if (at + 2 > stream.size()) return std::nullopt;
    const std::uint16_t length = ReadLittleEndian<std::uint16_t>(stream, at);
    if (at + 2 + length > stream.size()) return std::nullopt;
    column.name = Utf16ToAnsi(stream.substr(at + 2, length));
    at += 2 + length;
  }
  return table;
}

std::string JetTextBytes(const std::string& ansi) {
  const std::string utf16 = AnsiToUtf16LE(ansi);
  // Strings shorter than 2 bytes, or holding a NUL, stay UCS-2, because in compressed form a NUL
  // reads as a mode switch. Otherwise encoding starts in one-byte mode and emits a NUL at each
  // change between characters below 256 and wider ones.
  if (ansi.size() < 2 || ansi.find('\0') != std::string::npos) return utf16;
  std::string out = "\xFF\xFE";
  bool compressed = true;
  for (std::size_t i = 0; i < utf16.size(); i += 2) {
    const bool narrow = utf16[i + 1] == '\0';
    if (narrow != compressed) {
      out += '\0';
      compressed = narrow;
    }
    out += compressed ? utf16.substr(i, 1) : utf16.substr(i, 2);
  }
  // Compressed form wins only when strictly shorter: "AB" gives 4 bytes both ways and stays UCS-2,
  // while "ABC" gives 5 against 6.
  return out.size() < utf16.size() ? out : utf16;
}

std::string JetTextToAnsi(const std::string& bytes) {
  // Without the FF FE mark the bytes are read as plain UCS-2.
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return Utf16ToAnsi(bytes);
  // Compressed: single bytes for characters below 256, a NUL switching to and from
  // two-byte units.
  std::string utf16;
  bool compressed = true;
  for (std::size_t i = 2; i < bytes.size();) {
    if (bytes[i] == '\0') {
      compressed = !compressed;
      ++i;
    } else if (compressed) {
      utf16 += bytes[i++];
      utf16 += '\0';
    } else if (i + 1 < bytes.size()) {
      utf16 += bytes.substr(i, 2);
      i += 2;
    } else {
      // A lone trailing byte in two-byte mode ends decoding and is dropped.
      break;
    }
  }
  return Utf16ToAnsi(utf16);
}

std::optional<JetRowValues> DecodeJetRow(const std::vector<JetColumn>& columns, const std::string& row) {
  if (row.size() < 2) return std::nullopt;
  const std::uint16_t count = ReadLittleEndian<std::uint16_t>(row, 0);
  // The mask size comes from the column count stored in the row, not from columns.size().
  const std::size_t maskSize = (count + 7) / 8;
  if (row.size() < 2 + maskSize) return std::nullopt;
  const std::size_t maskAt = row.size() - maskSize;
  std::size_t varCount = 0;
  for (const JetColumn& column : columns) varCount += !IsJetFixed(column.type);
  std::vector<std::uint16_t> offsets;
  std::uint16_t rowVarCount = 0;
  if (varCount > 0) {
    if (maskAt < 2) return std::nullopt;
    // The variable count sits just before the mask. Below it are rowVarCount + 1 offsets, read so
    // that offsets[i] is where variable column i starts and offsets[rowVarCount] is the end of
    // data. The check above ensures the lowest of them is still inside the row.
    rowVarCount = ReadLittleEndian<std::uint16_t>(row, maskAt - 2);
    if (maskAt < 4 + 2 * static_cast<std::size_t>(rowVarCount)) return std::nullopt;
    for (std::size_t i = 0; i <= rowVarCount; ++i)
      offsets.push_back(ReadLittleEndian<std::uint16_t>(row, maskAt - 4 - 2 * i));
  }
  JetRowValues values;
  for (const JetColumn& column : columns) {
    // A column whose bit lies beyond the stored mask reads as unset, so it comes back as Null, or
    // as "\0" for a Boolean column.
    const bool set = column.number / 8 < maskSize && (row[maskAt + column.number / 8] >> (column.number % 8) & 1);
    if (column.type == JetType::Boolean) {
      values.emplace_back(set ? "\1" : "\0");
    } else if (!set) {
      values.emplace_back(std::nullopt);
    } else if (IsJetFixed(column.type)) {
      if (2u + column.fixedOffset + column.length > row.size()) return std::nullopt;
      values.emplace_back(row.substr(2 + column.fixedOffset, column.length));
    } else if (column.varIndex < rowVarCount) {
      const std::uint16_t from = offsets[column.varIndex];
      const std::uint16_t to = offsets[column.varIndex + 1u];
      if (from > to || to > row.size()) return std::nullopt;
      values.emplace_back(row.substr(from, to - from));
    } else {
      values.emplace_back(std::nullopt);
    }
  }
  return values;
}

}  // namespace tessaly
