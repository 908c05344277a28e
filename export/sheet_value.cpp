#include "export/sheet_value.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "export/iso_date.h"

namespace tessaly {

namespace {

constexpr std::int64_t kLargestExactInteger = std::int64_t{1} << 53;
constexpr int kExactDigits = 15;  // every decimal of up to 15 digits survives a double

SheetValue TextValue() {
  SheetValue value;
  value.type = SheetValueType::Text;
  return value;
}

std::optional<std::int64_t> ReadInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The number's digits without sign, leading zeros and the zeros that end a fraction.
std::size_t SignificantDigits(std::string_view text) {
  std::string digits;
  text = text.substr(0, text.find_first_of("eE"));
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  for (char c : whole)
    if (c >= '0' && c <= '9') digits += c;
  digits += fraction;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  std::size_t last = digits.size();
  if (fraction.empty())
    while (last > first + 1 && digits[last - 1] == '0') --last;  // 1200 has two digits
  return last - first;
}

// The text with the point for the locale's separator; nothing when it is no plain decimal.
std::optional<double> ReadNumber(std::string_view text, char decimalSeparator) {
  std::string plain(text);
  for (char& c : plain) {
    if (c == decimalSeparator)
      c = '.';
    else if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
      return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
  if (SignificantDigits(plain) <= kExactDigits) return value;
  // More digits than always survive: keep the number only when the double gives them back.
  std::string trimmed = plain;
  if (trimmed.find('.') != std::string::npos && trimmed.find_first_of("eE") == std::string::npos) {
    while (trimmed.back() == '0') trimmed.pop_back();
    if (trimmed.back() == '.') trimmed.pop_back();
  }
  if (trimmed.starts_with('+')) trimmed.erase(0, 1);
  if (trimmed != ShortestNumberText(value)) return std::nullopt;
  return value;
}

// Before 1 March 1900 the readers disagree on the serials (Excel counts a 29 February
// 1900, LibreOffice does not), so such dates stay text.
bool BeforeSpreadsheetEpoch(const CalendarDate& date) {
  return date.year < 1900 || (date.year == 1900 && date.month < 3);
}

SheetValue ReadDateValue(ExportCellKind kind, std::string_view text, const Locale& locale) {
  const std::optional<DateTimeParts> parts = ReadDateTimeText(text, locale);
  if (!parts) return TextValue();
  SheetValue value;
  value.date = parts->date;
  value.time = parts->time;
  if (!parts->hasDate) {
    // A time of day without a date is a fraction of day 0 in every spreadsheet.
    value.type = SheetValueType::Time;
    value.number = TimeFraction(parts->time);
    return value;
  }
  if (BeforeSpreadsheetEpoch(parts->date)) return TextValue();
  const bool withTime = parts->hasTime || kind == ExportCellKind::DateTime;
  value.type = withTime ? SheetValueType::DateTime : SheetValueType::Date;
  value.number = SpreadsheetSerial(parts->date) + (parts->hasTime ? TimeFraction(parts->time) : 0.0);
  return value;
}

}  // namespace

double SpreadsheetSerial(const CalendarDate& date) {
  const std::int64_t days = DaysFromCivil(date.year, date.month, date.day) - DaysFromCivil(1899, 12, 30);
  return static_cast<double>(days < 61 ? days - 1 : days);
}

SheetValue ReadSheetValue(ExportCellKind kind, std::string_view text, const Locale& locale) {
  if (text.empty()) return SheetValue{};
  switch (kind) {
    case ExportCellKind::Integer: {
      const std::optional<std::int64_t> integer = ReadInteger(text);
      if (!integer || *integer > kLargestExactInteger || *integer < -kLargestExactInteger) {
        // Not a plain integer (a fraction after all, or too large): read as a number.
        return ReadSheetValue(ExportCellKind::Float, text, locale);
      }
      SheetValue value;
      value.type = SheetValueType::Integer;
      value.integer = *integer;
      value.number = static_cast<double>(*integer);
      return value;
    }
    case ExportCellKind::Float:
    case ExportCellKind::Number: {
      const std::optional<double> number = ReadNumber(text, locale.decimalSeparator);
      if (!number) return TextValue();
      SheetValue value;
      value.type = SheetValueType::Number;
      value.number = *number;
      return value;
    }
    case ExportCellKind::Date:
    case ExportCellKind::DateTime:
    case ExportCellKind::Time: return ReadDateValue(kind, text, locale);
    default: return TextValue();
  }
}

std::string ShortestNumberText(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace tessaly
