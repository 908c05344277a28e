/*
 * Produces the Data Grid's cell texts on demand from the record window. Grid columns map to fields
 * through order_, which MoveColumn rearranges and ResetColumnOrder rebuilds. A value goes through
 * FieldValueText or ValueText with the locale. For blobs, it is replaced by a marker unless raw
 * text is asked for. After that come OEM conversion and CR LF replacement. The float and currency
 * helpers keep numbers exact and use the locale's decimal separator.
 */
#include "model/data_grid.h"

#include "base/ascii_text.h"

#include "model/code_page.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tessaly {

namespace {

// A to_chars text with an upper-case exponent without sign padding ("1E20", "1E-5") and
// the locale's decimal separator.
std::string LocaleFloatText(const char* text, char decimalSeparator) {
  // For example, "1.5e+20" becomes "1,5E20" with a comma separator, and "1e-05" becomes "1E-5".
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.') {
      out += decimalSeparator;
    } else if (*p == 'e') {
      out += 'E';
      ++p;
      if (*p == '-') out += '-';
      if (*p == '-' || *p == '+') ++p;
      while (*p == '0' && p[1] != '\0') ++p;
      out += p;
      break;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string DateTimeText(double value, const Locale& locale) {
  if (!std::isfinite(value)) return data_grid_texts::kError;
  // A value with no date part is a time of day.
  if (std::trunc(value) == 0 && value != 0) return locale.FormatTime(value);
  return locale.FormatDateTime(value);
}

// A Time field holds milliseconds since midnight: its text is a time, midnight included.
// A value outside one day (damaged bytes) keeps its day so that nothing is hidden.
std::string TimeFieldText(double value, const Locale& locale) {
  if (!std::isfinite(value)) return data_grid_texts::kError;
  // A negative value lies before the day and shows its date.
  if (value >= 0 && value < 1) return locale.FormatTime(value);
  return locale.FormatDateTime(value);
}

// A Time Stamp always shows its date, also on 1899-12-30 (date-time 0 to 1).
std::string TimeStampFieldText(double value, const Locale& locale) {
  if (!std::isfinite(value)) return data_grid_texts::kError;
  return locale.FormatDateTime(value);
}

}  // namespace

std::string ShortestFloatText(double value, char decimalSeparator) {
  if (!std::isfinite(value)) return data_grid_texts::kError;
  // The shortest digits that read back as the value, in the notation printf's "%.15g"
  // would choose for them: 100000 stays "100000", 1E20 and 1E-5 stay exponents.
  char text[64];
  // The scientific form holds the shortest round-trip digits; for 100000 it is "1e+05".
  auto written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific);
  *written.ptr = '\0';
  const char* exponent = std::strchr(text, 'e');
  int digits = 0;
  // Only the digits are counted; the sign and the point are skipped.
  for (const char* p = text; p != exponent; ++p)
    if (*p >= '0' && *p <= '9') ++digits;
  const int power = std::atoi(exponent + 1);
  // 100000 has power 5, which is below 15, so it is rewritten in fixed form. 1E20 (power 20) and
  // 1E-5 (power -5) stay exponents. Seventeen digits at power 16 also go fixed, because the limit
  // rises to the digit count.
  if (power >= -4 && power < std::max(15, digits)) {
    written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed);
    *written.ptr = '\0';
  }
  return LocaleFloatText(text, decimalSeparator);
}

std::string GeneralFloatText(double value, char decimalSeparator) {
  if (!std::isfinite(value)) return data_grid_texts::kError;
  // to_chars gives what printf's "%.15g" gives, without printf's cost per number.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 15);
  *written.ptr = '\0';
  return LocaleFloatText(text, decimalSeparator);
}

std::string CurrencyText(std::int64_t tenThousandths, char decimalSeparator) {
  // The magnitude as unsigned, so the most negative count has one too.
  const bool negative = tenThousandths < 0;
  // Negating in unsigned arithmetic gives the minimum int64 its magnitude 9223372036854775808,
  // with no overflow.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(tenThousandths) + 1 : static_cast<std::uint64_t>(tenThousandths);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction == 0) return text;
  int digits = 4;
  // Trailing zeros are stripped while the number of fraction places is tracked. 10050 leaves
  // fraction 5 at 3 places.
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  const std::string fractionDigits = std::to_string(fraction);
  text += decimalSeparator;
  // Leading fraction zeros are restored: 10050 gives "1" + "." + "00" + "5", which is "1.005".
  text.append(static_cast<std::size_t>(digits) - fractionDigits.size(), '0');
  return text + fractionDigits;
}

std::string ValueText(const Variant& value, const Locale& locale) {
  switch (value.Kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return {};
    case VariantKind::Integer: return std::to_string(value.AsInteger());
    case VariantKind::Unsigned: return std::to_string(value.AsUnsigned());
    case VariantKind::Double: return ShortestFloatText(value.AsDouble(), locale.decimalSeparator);
    case VariantKind::Currency: return CurrencyText(value.AsCurrency(), locale.decimalSeparator);
    case VariantKind::DateTime: return DateTimeText(value.AsDateTime(), locale);
    case VariantKind::Boolean: return value.AsBoolean() ? data_grid_texts::kTrue : data_grid_texts::kFalse;
    case VariantKind::String: return value.AsString();
  }
  // A kind outside the listed ones gives empty text.
  return {};
}

std::string FieldValueText(const Variant& value, int fieldType, const Locale& locale) {
  if (value.Kind() == VariantKind::DateTime) {
    if (fieldType == field_type::Time) return TimeFieldText(value.AsDateTime(), locale);
    if (fieldType == field_type::TimeStamp) return TimeStampFieldText(value.AsDateTime(), locale);
  }
  return ValueText(value, locale);
}

std::string BlobMarker(int subtype, bool isNull) {
  std::string marker = "[BLOB]";
  if (IsMemoSubtype(subtype)) marker = "[MEMO]";
  if (subtype == 26) marker = "[GRAPHIC]";
  // A Null or empty blob shows as "[memo]", "[graphic]" or "[blob]".
  if (isNull) marker = AsciiLower(marker);
  return marker;
}

std::string ReplaceCrLf(const std::string& text, const std::string& replacement) {
  if (text.find("\r\n") == std::string::npos) return text;
  // A one-character NUL string counts as no replacement, the same as an empty one.
  const bool remove = replacement.empty() || replacement == std::string(1, '\0');
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by LF is a pair; a lone CR or LF is kept. The ++i skips the LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      if (!remove) out += replacement;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::int32_t DataGridModel::FieldNumberOfColumn(std::int32_t column) const {
  if (page_.reader == nullptr || column < 1) return 0;
  const auto fields = static_cast<std::int32_t>(page_.reader->FieldDefs().size());
  if (column > fields) return 0;
  // order_ is used only while it holds one entry per field. Otherwise column n is field n, so an
  // order left from another table is never indexed.
  if (order_.size() == static_cast<std::size_t>(fields)) return order_[static_cast<std::size_t>(column - 1)];
  return column;
}

const FieldDefinition* DataGridModel::FieldOfColumn(std::int32_t column) const {
  const std::int32_t field = FieldNumberOfColumn(column);
  if (field < 1) return nullptr;
  return &page_.reader->FieldDefs()[static_cast<std::size_t>(field - 1)];
}

void DataGridModel::ResetColumnOrder() {
  order_.clear();
  if (page_.reader == nullptr) return;
  const auto fields = static_cast<std::int32_t>(page_.reader->FieldDefs().size());
  // Rebuilds the identity order, 1 to F, from the reader's fields.
  for (std::int32_t field = 1; field <= fields; ++field) order_.push_back(field);
}

void DataGridModel::MoveColumn(std::int32_t from, std::int32_t to) {
  const auto count = static_cast<std::int32_t>(order_.size());
  // Positions are 1-based, and an invalid or unchanged move does nothing. With {1,2,3},
  // MoveColumn(1,3) gives {2,3,1}.
  if (from < 1 || to < 1 || from > count || to > count || from == to) return;
  const std::int32_t field = order_[static_cast<std::size_t>(from - 1)];
  order_.erase(order_.begin() + (from - 1));
  order_.insert(order_.begin() + (to - 1), field);
}

std::int32_t DataGridModel::RowCount() const {
  // Without a reader, there is the title row and one empty row.
  if (page_.reader == nullptr) return 2;
  return std::max(page_.rows.Count(), 1) + 1;
}

std::int32_t DataGridModel::ColCount() const {
  return page_.reader == nullptr ? 1 : static_cast<std::int32_t>(page_.reader->FieldDefs().size()) + 1;
}

std::string DataGridModel::CellText(std::int32_t column, std::int32_t row, bool raw) const {
  if (page_.reader == nullptr || row < 0 || column < 0) return {};
  // Column 0 holds the grid row number, which is blank in the title row.
  if (column == 0) return row == 0 ? std::string() : std::to_string(row);
  const FieldDefinition* def = FieldOfColumn(column);
  if (def == nullptr) return {};
  if (row == 0) return options_.oemCodePage ? OemToAnsi(def->name) : def->name;
  const std::int32_t record = row - 1;
  if (!page_.rows.HasRow(record)) return {};
  // The field number is used, not the column, so a moved column reads its own field.
  const Variant value = page_.rows.GetCellValue(FieldNumberOfColumn(column) - 1, record);
  // Raw text bypasses the marker and formats the blob's value.
  if (def->fieldType == field_type::Blob && !raw) return BlobMarker(def->subType, value.IsNullOrEmpty());
  std::string text = FieldValueText(value, def->fieldType, locale_);
  // Table text is shown in ANSI; the bytes of binary blobs are text of no code page.
  const bool binaryBlob = def->fieldType == field_type::Blob && !IsMemoSubtype(def->subType);
  // Only strings are converted; formatted numbers and dates are not table text.
  if (options_.oemCodePage && value.Kind() == VariantKind::String && !binaryBlob) text = OemToAnsi(text);
  // CR LF replacement comes after the code page conversion.
  if (options_.convertCrLf) text = ReplaceCrLf(text, options_.crLfReplacement);
  return text;
}

bool DataGridModel::RightAligned(std::int32_t column, std::int32_t) const {
  return column == 0 || IsNumericColumn(column);
}

bool DataGridModel::IsBooleanColumn(std::int32_t column) const {
  const FieldDefinition* def = FieldOfColumn(column);
  return def != nullptr && def->fieldType == field_type::Boolean;
}

bool DataGridModel::IsNullCell(std::int32_t column, std::int32_t row) const {
  const std::int32_t field = FieldNumberOfColumn(column);
  // Column 0, the title row and rows past the records all count as Null.
  if (field < 1 || row < 1 || !page_.rows.HasRow(row - 1)) return true;
  return page_.rows.GetCellValue(field - 1, row - 1).IsNullOrEmpty();
}

bool DataGridModel::IsBlobColumn(std::int32_t column) const {
  const FieldDefinition* def = FieldOfColumn(column);
  return def != nullptr && def->fieldType == field_type::Blob;
}

bool DataGridModel::IsNumericColumn(std::int32_t column) const {
  const FieldDefinition* def = FieldOfColumn(column);
  return def != nullptr && IsNumericFieldType(def->fieldType);
}

bool DataGridModel::IsDateColumn(std::int32_t column) const {
  const FieldDefinition* def = FieldOfColumn(column);
  return def != nullptr && IsDateFieldType(def->fieldType);
}

RowState DataGridModel::RowStatus(std::int32_t row) const {
  // Rows without a record are Normal.
  return page_.rows.HasRow(row - 1) ? page_.rows.Row(row - 1).state : RowState::Normal;
}

void DataGridModel::SetWidthsForTable(std::int32_t characterWidth) {
  // With RowCount 1001, there are 4 digits, so column 0 gets five character widths, and at least
  // 40.
  const std::int32_t digits = static_cast<std::int32_t>(std::to_string(RowCount()).size());
  SetColWidth(0, std::max(40, characterWidth * (digits + 1)));
  for (std::int32_t column = 1; column < ColCount(); ++column) {
    const FieldDefinition* def = FieldOfColumn(column);
    // Without a reader, ColCount is 1 and this loop does not run; each column in it has a field.
    const std::int32_t characters = def->fieldType == field_type::Blob ? 10 : def->size;
    SetColWidth(column, std::max(kDefaultColumnWidth, characters * characterWidth));
  }
}

}  // namespace tessaly
