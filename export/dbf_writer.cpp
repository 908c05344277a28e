/*
 * Turns the database-writer calls into a dBase table and, when any field is a memo, a memo file
 * beside it. CreateTable fixes the descriptors, offsets, record length and version, then writes
 * the header with a record count of zero. Each record is a space-filled buffer that SetField
 * overwrites at the field's offset and PostRecord writes whole. Disconnect appends the end byte,
 * patches the count, closes the memo and then the table, and removes other memo files of the same
 * name. After an error, both files are simply dropped.
 */
#include "export/dbf_writer.h"

#include <array>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "export/binary_bytes.h"
#include "export/binary_exports.h"
#include "export/cell_number.h"
#include "export/code_page_output.h"
#include "export/iso_date.h"
#include "export/unique_names.h"
#include "model/data_grid.h"
#include "reader/table_format.h"

namespace tessaly {

namespace {

constexpr std::size_t kMaxFields = 255;
constexpr std::uint32_t kMaxRecordLength = 65535;
constexpr std::uint8_t kNumberLength = 20;
constexpr std::uint8_t kMaxDecimals = 15;
constexpr std::uint8_t kDateTimeTextLength = 32;

// Indexed by the DbfVersion enum value, so its order must follow that enum's order.
constexpr std::array<std::uint8_t, 20> kVersionBytes = {0x03, 0x83, 0x2F, 0x8A, 0x05, 0xF5, 0x03, 0x8B, 0x30, 0x04,
                                                        0x04, 0x8C, 0x02, 0xFB, 0x31, 0xE5, 0x42, 0x62, 0x82, 0xFA};

bool Is(DbfVersion version, std::initializer_list<DbfVersion> set) {
  for (const DbfVersion v : set)
    if (v == version) return true;
  return false;
}

DbfVersion MemoVariant(DbfVersion version) {
  switch (version) {
    case DbfVersion::DBase3: return DbfVersion::DBase3Memo;
    case DbfVersion::DBase3Plus: return DbfVersion::DBase3PlusMemo;
    case DbfVersion::FoxPro: return DbfVersion::FoxProMemo;
    case DbfVersion::DBase4: return DbfVersion::DBase4Memo;
    case DbfVersion::DBase7: return DbfVersion::DBase7Memo;
    default: return version;
  }
}

// Versions whose memos carry a block header with their length.
bool HasMemoHeaders(DbfVersion version) {
  // Compares the enum's underlying values, so it depends on the order in which the enum is
  // declared.
  const auto v = static_cast<int>(version);
  return (v >= 4 && v <= 7) || (v >= 9 && v <= 11);
}

// Letters, digits and "_" only, starting with a letter: what every dBase reader accepts.
std::string CleanFieldName(const std::string& name, std::size_t column) {
  // Each non-ASCII byte and each character that is not alphanumeric becomes '_'. For example,
  // "2nd-Name" becomes "2nd_Name" and then "F2nd_Name", because it starts with a digit.
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte < 0x80 && (std::isalnum(byte) || c == '_');
    out += plain ? c : '_';
  }
  if (out.empty()) return "Field" + std::to_string(column + 1);
  if (!std::isalpha(static_cast<unsigned char>(out.front()))) out.insert(0, "F");
  return out;
}

// Known integer types get fixed widths. Any other field uses its size, capped at 255; a size of 0
// or less counts as 10, and 10 becomes 11. For example, size 10 gives 11 and size 300 gives 255.
std::uint8_t LongLength(const DatabaseField& field) {
  switch (field.sourceType) {
    case field_type::ShortInteger: return 6;
    case field_type::Integer: return 11;
    case field_type::UnsignedShortInteger: return 5;
    case field_type::UnsignedInteger: return 10;
    case field_type::LargeInteger:
    case field_type::UnsignedLargeInteger: return 20;
    default: break;
  }
  const std::int32_t length = field.length <= 0 ? 10 : std::min(field.length, 255);
  return static_cast<std::uint8_t>(length == 10 ? 11 : length);
}

// A size of 0 or less counts as 10. For example, a String field of size 255 becomes 256 and is
// then capped at 255.
std::uint8_t TextLength(const DatabaseField& field) {
  std::int32_t length = field.length <= 0 ? 10 : field.length;
  // A string field that fills all its bytes reads one character longer than its size.
  if (field.sourceType == field_type::String) ++length;
  return static_cast<std::uint8_t>(std::min(length, 255));
}

DbfField DescriptorOf(const DatabaseField& field) {
  DbfField out;
  switch (field.type) {
    case DatabaseFieldType::Boolean:
      out.type = 'L';
      out.length = 1;
      break;
    case DatabaseFieldType::Long:
      out.type = 'N';
      out.length = LongLength(field);
      break;
    case DatabaseFieldType::Currency:
    case DatabaseFieldType::Double:
      out.type = 'N';
      out.length = kNumberLength;
      out.decimals = static_cast<std::uint8_t>(std::clamp(field.precision, 0, static_cast<int>(kMaxDecimals)));
      break;
    case DatabaseFieldType::Date:
      // "D" holds a day only: times and time stamps keep their text.
      out.type = field.sourceType == field_type::Date || field.sourceType == 0 ? 'D' : 'C';
      out.length = out.type == 'D' ? 8 : kDateTimeTextLength;
      break;
    case DatabaseFieldType::Binary:
    case DatabaseFieldType::LongBinary:
    case DatabaseFieldType::Memo:
      out.type = 'M';
      // A memo field holds its first block number as 10 right-aligned characters. binary marks the
      // non-Memo types, whose bytes are stored unconverted.
      out.length = 10;
      out.binary = field.type != DatabaseFieldType::Memo;
      break;
    case DatabaseFieldType::Text:
      out.type = 'C';
      out.length = TextLength(field);
      break;
  }
  return out;
}

// Throws instead of truncating, so a number too wide for its field ends the export or, under
// skipExportError, is written empty.
std::string RightAligned(const std::string& text, std::size_t width) {
  if (text.size() > width)
    throw std::runtime_error("the number " + text + " does not fit " + std::to_string(width) + " characters");
  return std::string(width - text.size(), ' ') + text;
}

// The number with the field's decimals when that keeps its value and fits, else as the cell
// shows it.
std::string NumberText(const std::string& text, const Locale& locale, std::uint8_t decimals, std::size_t width) {
  // With decimals, the value is reformatted with '.' and that many places. The result is kept only
  // if parsing it back gives the same double and it fits the width. For example, 1,5 with 2
  // decimals gives 1.50, while 0,1234 gives 0.12, which parses differently, so the
  // NumberTextWithPoint text is used.
  const std::optional<double> value = ParseCellNumber(text, locale);
  if (!value) throw std::runtime_error("\"" + text + "\" is not a number");
  const std::string plain = NumberTextWithPoint(text, locale);
  if (decimals == 0) return plain.front() == '+' ? plain.substr(1) : plain;
  // 400 characters cover the fixed notation of any finite double: about 309 integer digits, a
  // sign, a point and up to 15 decimals.
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return plain;
  const std::string fixed(buffer, written.ptr);
  static const Locale point;  // "." as the decimal separator
  const std::optional<double> back = ParseCellNumber(fixed, point);
  return back && *back == *value && fixed.size() <= width ? fixed : plain;
}

std::string DateValue(const std::string& text, const Locale& locale) {
  const auto parts = ReadDateTimeText(text, locale);
  if (!parts || !parts->hasDate) throw std::runtime_error("\"" + text + "\" is not a date");
  // The date is written as eight digits, year, month, day, with zero padding (year 987 becomes
  // 0987), so four year digits bound the range.
  if (parts->date.year < 1 || parts->date.year > 9999)
    throw std::runtime_error("the date \"" + text + "\" lies outside the years 1 to 9999 of a dBase date");
  return ZeroPadded(parts->date.year, 4) + ZeroPadded(parts->date.month, 2) + ZeroPadded(parts->date.day, 2);
}

// The table replaces an earlier one of its name: memo files of that one would be taken for
// its own by readers that look for any memo file beside the table.
void RemoveStaleMemoFilesBeside(const std::string& table, const std::string& keep) {
  // Errors from the check or the removal are held in ec and ignored, so a file that cannot be
  // removed stays without ending the export.
  for (const char* extension : kDbfMemoExtensions) {
    const std::string path = std::filesystem::path(table).replace_extension(extension).string();
    std::error_code ec;
    if (path != keep && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  }
}

}  // namespace

std::uint8_t DbfVersionByte(DbfVersion version) { return kVersionBytes[static_cast<std::size_t>(version)]; }

std::vector<DbfField> DbfFieldsOf(const std::vector<DatabaseField>& fields) {
  if (fields.size() > kMaxFields)
    throw std::runtime_error("A dBase table holds at most " + std::to_string(kMaxFields) + " fields; this export has " +
                             std::to_string(fields.size()) + ". Choose fewer fields.");
  std::vector<DbfField> out;
  UniqueNames names(10, true);
  // Fields start at byte 1; byte 0 of each record stays the space that AppendRecord fills it with.
  std::uint32_t offset = 1;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    DbfField field = DescriptorOf(fields[k]);
    std::string name = fields[k].name;
    for (char& c : name)
      if (c == ' ') c = '_';
    field.name = names.Take(CleanFieldName(name, k));
    field.offset = offset;
    offset += field.length;
    out.push_back(field);
  }
  // offset ends as 1 plus all field lengths, which is the record length. For example, fields of
  // 20, 11 and 8 give 40.
  if (offset > kMaxRecordLength)
    throw std::runtime_error("A dBase record holds at most " + std::to_string(kMaxRecordLength) +
                             " bytes; the chosen fields need " + std::to_string(offset) + ". Choose fewer fields.");
  return out;
}

// Only OEM keeps its own code page. Every other export code page, the UTF ones and EBCDIC
// included, writes ANSI text, and languageId_ follows the same choice.
DbfWriter::DbfWriter(const Locale& locale, ExportCodePage codePage)
    : locale_(locale),
      textCodePage_(codePage == ExportCodePage::Oem ? ExportCodePage::Oem : ExportCodePage::Ansi),
      languageId_(codePage == ExportCodePage::Oem ? 0x01 : 0x03) {}

DbfWriter::~DbfWriter() = default;

std::string DbfWriter::MemoPath() const {
  const char* extension = ".dbt";
  // FoxPro versions always use .fpt, whatever memoType says; otherwise .smt is used only on
  // request, and .dbt is the default.
  if (memoType == DbfMemoType::Fpt || version == DbfVersion::FoxPro || version == DbfVersion::FoxProMemo)
    extension = ".fpt";
  else if (memoType == DbfMemoType::Smt)
    extension = ".smt";
  return std::filesystem::path(fileName_).replace_extension(extension).string();
}

bool DbfWriter::LongDescriptors() const {
  return Is(version, {DbfVersion::DBase5, DbfVersion::DBase7, DbfVersion::DBase7Memo});
}

std::uint16_t DbfWriter::HeaderLength() const {
  // The 32-byte header, one descriptor per field and one terminator byte. For example, 3 short
  // descriptors give 32*3+33 = 129. Long descriptors add the 36 bytes written after the header:
  // 48n+69.
  std::size_t length = (LongDescriptors() ? 48 : 32) * fields_.size() + 33;
  if (version == DbfVersion::VFP3) length += 263;
  if (LongDescriptors()) length += 36;
  return static_cast<std::uint16_t>(length);
}

std::string DbfWriter::Header(std::uint32_t records) const {
  std::string out;
  out += static_cast<char>(DbfVersionByte(version));
  // The header date is today's local date; the year byte is years since 1900, as tm_year holds it.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  out += static_cast<char>(local.tm_year);
  out += static_cast<char>(local.tm_mon + 1);
  out += static_cast<char>(local.tm_mday);
  // Zero at creation; Disconnect later patches the real count at byte 4.
  AppendLittleEndian(out, records);
  AppendLittleEndian(out, HeaderLength());
  AppendLittleEndian(out, static_cast<std::uint16_t>(recordLength_));
  out.append(17, '\0');
  out += static_cast<char>(languageId_);
  out.append(2, '\0');
  return out;
}

void DbfWriter::OpenDatabase(const std::string& fileName) {
  // The memo file goes beside the table, which a device or folder has no room for.
  std::error_code ec;
  const auto status = std::filesystem::status(fileName, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw std::runtime_error("Cannot create file " + fileName + ": a dBase table and its memo file need plain files.");
  fileName_ = fileName;
  file_ = std::make_unique<BufferedFileWriter>(fileName);
}

void DbfWriter::CreateTable(const std::string&, const std::vector<DatabaseField>& fields) {
  fields_ = DbfFieldsOf(fields);
  bool memo = false;
  bool binary = false;
  for (const DbfField& field : fields_) {
    memo = memo || field.type == 'M';
    binary = binary || field.binary;
  }
  // A dBase III memo ends at the byte 1A, so bytes need a memo that carries its length: the
  // FoxPro memo, which also marks them as bytes rather than text.
  if (binary && !HasMemoHeaders(version)) version = DbfVersion::FoxPro;
  if (memo) version = MemoVariant(version);
  // The record length is the last field's end (offset 21 plus length 20 gives 41); with no fields
  // it is the single leading byte.
  recordLength_ = fields_.empty() ? 1 : fields_.back().offset + fields_.back().length;

  std::string head = Header(0);
  if (LongDescriptors()) {
    head += FixedWidth("DBWINUS0", 32, '\0');
    head.append(4, '\0');
  }
  for (const DbfField& field : fields_) {
    if (LongDescriptors()) {
      // A long descriptor holds a 32-byte name, the type, the length and the decimals, zero-padded
      // to 48 bytes, with no offset.
      std::string d = FixedWidth(field.name, 32, '\0');
      d += field.type;
      d += static_cast<char>(field.length);
      d += static_cast<char>(field.decimals);
      d.resize(48, '\0');
      head += d;
      continue;
    }
    // A short descriptor holds an 11-byte name, the type, a 4-byte offset, the length, the
    // decimals and 14 zero bytes: 32 in all.
    head += FixedWidth(field.name, 11, '\0');
    head += field.type;
    AppendLittleEndian(head, field.offset);
    head += static_cast<char>(field.length);
    head += static_cast<char>(field.decimals);
    head.append(14, '\0');
  }
  head += '\x0D';
  if (version == DbfVersion::VFP3) head.append(263, '\0');
  file_->Write(head);
  if (memo) {
    // Versions without memo headers get dBase III memos, a .fpt path gets the FoxPro layout, and
    // the rest get the dBase IV layout.
    const DbfMemoStyle style = !HasMemoHeaders(version)       ? DbfMemoStyle::DBase3
                               : MemoPath().ends_with(".fpt") ? DbfMemoStyle::FoxPro
                                                              : DbfMemoStyle::DBase4;
    // The 1A 1A end marker is written only for the plain dBase III versions; dBase III Plus memos
    // end with the block's padding.
    const bool endMarker = version == DbfVersion::DBase3 || version == DbfVersion::DBase3Memo;
    memo_ = std::make_unique<DbfMemoFile>(MemoPath(), style, DbfVersionByte(version), endMarker);
  }
}

void DbfWriter::AppendRecord() { record_.assign(recordLength_, ' '); }

std::string DbfWriter::FieldValue(const DbfField& field, const std::string& text) {
  switch (field.type) {
    case 'M': {
      if (text.empty()) return std::string(field.length, ' ');
      // Text memos are converted to the table's code page; binary ones are stored as given.
      const std::string bytes = field.binary ? text : ConvertToCodePage(text, textCodePage_);
      // For example, a memo that starts at block 7 is stored as nine spaces followed by 7.
      return RightAligned(std::to_string(memo_->Append(bytes, field.binary)), field.length);
    }
    case 'D': return text.empty() ? std::string(8, ' ') : DateValue(text, locale_);
    case 'L':
      // Only the grid's exact true and false texts are accepted; any other non-empty text throws.
      if (text == data_grid_texts::kTrue) return "T";
      if (text == data_grid_texts::kFalse) return "F";
      if (text.empty()) return " ";
      throw std::runtime_error("\"" + text + "\" is no Boolean");
    case 'N':
      if (text.empty()) return std::string(field.length, ' ');
      return RightAligned(NumberText(text, locale_, field.decimals, field.length), field.length);
    default: break;
  }
  // Text goes into C fields after conversion, and the converted byte count is what must fit the
  // field length.
  const std::string converted = ConvertToCodePage(text, textCodePage_);
  if (converted.size() > field.length)
    throw std::runtime_error("a text of " + std::to_string(converted.size()) + " characters does not fit the " +
                             std::to_string(field.length) + " of the field");
  return FixedWidth(converted, field.length);
}

void DbfWriter::SetField(std::int32_t position, const std::string& text) {
  // at() throws for a position outside the created fields, and the export loop reports that like
  // any other field error.
  const DbfField& field = fields_.at(static_cast<std::size_t>(position));
  record_.replace(field.offset, field.length, FieldValue(field, text));
}

void DbfWriter::PostRecord() {
  file_->Write(record_);
  ++records_;
}

void DbfWriter::Disconnect() {
  file_->Write("\x1A");
  // The count of the records actually written: the row range and condition leave rows out.
  file_->WriteAt(4, LittleEndian32(static_cast<std::int32_t>(records_)));
  // The memo file is put in place first, the table last; other memo files of an earlier
  // table of the name go only once the new one is complete.
  const std::string memoPath = memo_ ? memo_->Path() : std::string();
  if (memo_) memo_->Close();
  memo_.reset();
  file_->Close();
  file_.reset();
  RemoveStaleMemoFilesBeside(fileName_, memoPath);
}

void DbfWriter::DisconnectAfterError() noexcept {
  // Neither file was put in place: dropping them keeps what was there before.
  file_.reset();
  memo_.reset();
}

// Exports host.DataGrid(); values that fail are written empty unless breakExportOnException is
// set.
void ExportToDBF(ExportHost& host, const ExportJob& job, const GridModel&) {
  DbfWriter writer(host.RegionalSettings(), host.CodePage());
  DatabaseExport options;
  options.tableName = host.TableName();
  options.skipExportError = !host.Config().breakExportOnException;
  RunDatabaseWriter(host, host.DataGrid(), job, options, writer);
}

}  // namespace tessaly
