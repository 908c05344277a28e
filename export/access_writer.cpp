/*
 * Writes data-grid rows into a table of a Jet database through the DatabaseWriter calls that
 * RunDatabaseWriter makes. AccessColumnOf maps each field to a Jet column. CreateTable and
 * OpenTable pass the names through identically configured UniqueNames, so a field maps to the same
 * column either way. OpenTable records in targets_ which table column each field fills. Each
 * record is built in row_: AppendRecord clears it, SetField and SetNull fill slots through
 * targets_ using ValueOf's byte encodings, and PostRecord appends it.
 */
#include "export/access_writer.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/ascii_text.h"
#include "export/binary_bytes.h"
#include "export/cell_number.h"
#include "export/code_page_output.h"
#include "export/iso_date.h"
#include "export/unique_names.h"
#include "model/data_grid.h"

namespace tessaly {

namespace {

// Longest Jet column name, passed to UniqueNames.
constexpr std::size_t kJetNameLength = 64;
// Most characters a Jet Text column holds; longer texts become Memo.
constexpr std::size_t kJetTextCharacters = 255;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A currency amount in ten-thousandths, read from its digits so that no digit is lost.
std::optional<std::int64_t> CurrencyUnits(const std::string& number) {
  if (number.find_first_of("eE") != std::string::npos) return std::nullopt;  // read as a double
  std::string digits;
  std::size_t decimals = 0;
  bool point = false;
  // The sign is skipped and put back at the end; the caller never passes an empty text.
  for (std::size_t i = number[0] == '-' ? 1 : 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      // A fifth decimal rounds the four kept ones half away from zero. For "1.23456", the digits
      // "12345" become 12346, that is 1.2346; for "1.99995", they become 20000. Anything after
      // that digit is not read.
      if (point && decimals == 4) {
        if (c >= '5') digits = std::to_string(std::stoll(digits.empty() ? "0" : digits) + 1);
        break;
      }
      digits += c;
      decimals += point;
    } else {
      return std::nullopt;
    }
  }
  // Pads to four decimals: "12.5" has digits "125" with one decimal, giving "1250000" = 125000
  // units.
  digits.append(4 - decimals, '0');
  std::int64_t units = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), units);
  // An int64 overflow returns nullopt, and ValueOf then falls back to the double path.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number[0] == '-' ? -units : units;
}

}  // namespace

JetColumn AccessColumnOf(const DatabaseField& field) {
  std::string name = field.name;
  // These characters are replaced with blanks before trimming, so a name like "[a.b]" becomes "a
  // b" and is then quoted.
  for (char& c : name)
    if (c == '!' || c == '.' || c == '[' || c == ']') c = ' ';
  name = std::string(TrimBlanks(name));
  if (name.find(' ') != std::string::npos) name = Quoted(name);
  JetColumn column;
  column.name = name;
  switch (field.type) {
    case DatabaseFieldType::Boolean: column.type = JetType::Boolean; break;
    case DatabaseFieldType::Long: column.type = JetType::Long; break;
    case DatabaseFieldType::Currency: column.type = JetType::Currency; break;
    case DatabaseFieldType::Double: column.type = JetType::Double; break;
    case DatabaseFieldType::Date: column.type = JetType::DateTime; break;
    case DatabaseFieldType::Memo: column.type = JetType::Memo; break;
    case DatabaseFieldType::LongBinary: column.type = JetType::Ole; break;
    case DatabaseFieldType::Binary:
      // A Binary field holds 255 bytes; blobs of any size go to a Long Binary (OLE) field.
      column.type = field.length > 0 && field.length <= 255 ? JetType::Binary : JetType::Ole;
      // OLE columns carry no fixed length, so 0 is stored.
      column.length = column.type == JetType::Binary ? static_cast<std::uint16_t>(field.length) : 0;
      break;
    case DatabaseFieldType::Text: {
      // A string that fills its field reads one character longer than the field's size.
      const std::size_t characters = static_cast<std::size_t>(std::max(field.length, 0)) + 1;
      column.type = characters <= kJetTextCharacters ? JetType::Text : JetType::Memo;
      // The length is in bytes at two per character. A field of 254 gives 255 characters and 510
      // bytes; a field of 255 gives 256 characters and becomes Memo. A negative length counts as
      // 0.
      column.length = column.type == JetType::Text ? static_cast<std::uint16_t>(2 * characters) : 0;
      break;
    }
  }
  return column;
}

AccessWriter::AccessWriter(const ExportHost& host) : host_(host) {}

AccessWriter::~AccessWriter() = default;

void AccessWriter::OpenDatabase(const std::string& fileName) {
  std::error_code ec;
  // When existence cannot be checked, ec is set and exists returns false, so a new file is
  // created.
  database_ = std::filesystem::exists(fileName, ec) ? JetDatabase::Open(fileName) : JetDatabase::Create(fileName);
}

bool AccessWriter::TableExists(const std::string& tableName) { return database_->SelectTable(tableName); }

void AccessWriter::CreateTable(const std::string& tableName, const std::vector<DatabaseField>& fields) {
  // Same limit and flag as in OpenTable, so new and existing tables get matching column names.
  UniqueNames names(kJetNameLength, true);
  std::vector<JetColumn> columns;
  for (const DatabaseField& field : fields) {
    JetColumn column = AccessColumnOf(field);
    column.name = names.Take(column.name);
    columns.push_back(column);
  }
  database_->CreateTable(tableName, columns);
}

void AccessWriter::OpenTable(const std::vector<DatabaseField>& fields) {
  fields_ = fields;
  // Names match ignoring ASCII case. A field with no column throws before any row is written,
  // while table columns no field names stay null in each row.
  const std::vector<JetColumn>& columns = database_->Columns();
  UniqueNames names(kJetNameLength, true);
  for (const DatabaseField& field : fields) {
    const std::string name = names.Take(AccessColumnOf(field).name);
    const auto match = std::find_if(columns.begin(), columns.end(),
                                    [&](const JetColumn& c) { return EqualsIgnoringAsciiCase(c.name, name); });
    if (match == columns.end())
      throw Error("The table exists with other columns: it has no column " + Quoted(name) + "; nothing was written.");
    targets_.push_back(static_cast<std::size_t>(match - columns.begin()));
  }
}

// row_ spans every table column, not just the exported fields, and starts as all nulls.
void AccessWriter::AppendRecord() { row_.assign(database_->Columns().size(), std::nullopt); }

std::string AccessWriter::ValueOf(const JetColumn& column, std::int32_t sourceType, const std::string& text) {
  const Locale& locale = host_.RegionalSettings();
  switch (column.type) {
    case JetType::Boolean:
      if (text == data_grid_texts::kTrue) return "\1";
      if (text == data_grid_texts::kFalse) return "\0";
      throw Error(Quoted(text) + " is no Boolean");
    case JetType::Long: {
      // A Long is parsed as int64 first, so "3000000000" reports the range error instead of a
      // parse error.
      const std::string number = NumberTextWithPoint(text, locale);
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      if (error != std::errc() || end != number.data() + number.size())
        throw Error(Quoted(text) + " is no whole number");
      if (value < INT32_MIN || value > INT32_MAX) throw Error(Quoted(text) + " is outside the range of a Long field");
      return LittleEndian32(static_cast<std::int32_t>(value));
    }
    case JetType::Currency: {
      const std::string number = NumberTextWithPoint(text, locale);
      // The exact digit path comes first. Exponent forms or texts it refuses go through a double,
      // and the bound keeps value*10000 within int64.
      std::optional<std::int64_t> units = number.empty() ? std::nullopt : CurrencyUnits(number);
      if (!units) {
        const std::optional<double> value = ParseCellNumber(text, locale);
        if (!value || std::fabs(*value) >= 922337203685477.0) throw Error(Quoted(text) + " is no Currency amount");
        units = std::llround(*value * 10000.0);
      }
      std::string bytes;
      AppendLittleEndian(bytes, *units);
      return bytes;
    }
    case JetType::Double: {
      const std::optional<double> value = ParseCellNumber(text, locale);
      if (!value) throw Error(Quoted(text) + " is no number");
      std::string bytes;
      AppendDouble(bytes, *value);
      return bytes;
    }
    case JetType::DateTime: {
      const std::optional<DateTimeParts> parts = ReadDateTimeText(text, locale);
      if (!parts) throw Error(Quoted(text) + " is no date or time");
      std::string bytes;
      AppendDouble(bytes, DateTimeValue(PartsForField(*parts, sourceType)));
      return bytes;
    }
    case JetType::Text:
      // column.length counts two bytes per character: a length of 510 takes at most 255
      // characters.
      if (text.size() * 2 > column.length)
        throw Error("a text of " + std::to_string(text.size()) + " characters does not fit the " +
                    std::to_string(column.length / 2) + " of the field");
      return JetTextBytes(text);
    case JetType::Binary:
      if (text.size() > column.length)
        throw Error(std::to_string(text.size()) + " bytes do not fit the " + std::to_string(column.length) +
                    " of the field");
      return text;
    // Memo and OLE data go through StoreLongValue, and its result is what the row holds.
    case JetType::Memo: return database_->StoreLongValue(JetTextBytes(text));
    case JetType::Ole: return database_->StoreLongValue(text);
    default: throw Error("the field's type cannot be written");
  }
}

void AccessWriter::SetField(std::int32_t position, const std::string& text) {
  const auto p = static_cast<std::size_t>(position);
  // at() throws std::out_of_range for a position beyond the fields OpenTable mapped.
  const std::size_t target = targets_.at(p);
  const JetColumn& column = database_->Columns()[target];
  // An empty text is an empty value where the field holds texts or bytes, else no value.
  const bool holdsText = column.type == JetType::Text || column.type == JetType::Memo ||
                         column.type == JetType::Binary || column.type == JetType::Ole;
  // An empty cell in a Long, Double, Currency, Date or Boolean column becomes null instead of a
  // parse error.
  if (text.empty() && !holdsText) {
    row_[target] = std::nullopt;
    return;
  }
  row_[target] = ValueOf(column, fields_[p].sourceType, text);
}

void AccessWriter::SetNull(std::int32_t position) {
  row_[targets_.at(static_cast<std::size_t>(position))] = std::nullopt;
}

void AccessWriter::PostRecord() { database_->AppendRow(row_); }

void AccessWriter::Disconnect() {
  // Finish completes the file before the database object is released.
  database_->Finish();
  database_.reset();
}

void AccessWriter::DisconnectAfterError() noexcept {
  // database_ may be empty when the error came before or during OpenDatabase.
  if (database_) database_->Abandon();
  database_.reset();
}

void ExportToAccess(ExportHost& host, const ExportJob& job, const GridModel&) {
  AccessWriter writer(host);
  DatabaseExport options;
  options.tableName = host.TableName();
  // A failed row is skipped unless the settings ask to stop on the first error.
  options.skipExportError = !host.Config().breakExportOnException;
  RunDatabaseWriter(host, host.DataGrid(), job, options, writer);
}

}  // namespace tessaly
