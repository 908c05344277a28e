// What a spreadsheet cell holds, read back from an exported cell's kind and text: an
// integer, a number, a date, time or both as a day serial of the 1900 date system, or text.
// Every spreadsheet writer stores the same value, so the formats differ only in encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/export_types.h"
#include "model/locale.h"

namespace tessaly {

enum class SheetValueType : std::uint8_t { Empty, Integer, Number, Date, DateTime, Time, Text };

struct SheetValue {
  SheetValueType type = SheetValueType::Empty;
  std::int64_t integer = 0;  // Integer
  double number = 0;         // Number; the serial of Date, DateTime and Time
  CalendarDate date;         // Date and DateTime
  ClockTime time;            // DateTime and Time
};

// Integers beyond 2^53 and numbers with more significant digits than a double gives back
// stay text, so no digit is lost; so does a numeric cell whose text is no number
// ("#error#"), and a date before 1 March 1900 (where readers disagree on the serial) or one
// whose text does not read back.
SheetValue ReadSheetValue(ExportCellKind kind, std::string_view text, const Locale& locale);

// Day serial of the 1900 date system of spreadsheets: 1 is 1 January 1900, and the
// non-existent 29 February 1900 is serial 60, so from 1 March 1900 on the serial is the
// day count since 30 December 1899. Callers keep dates from 1 January 1900 on.
double SpreadsheetSerial(const CalendarDate& date);

// The shortest text that reads back as the same double, with a point ("0.1", "1e+300").
std::string ShortestNumberText(double value);

}  // namespace tessaly
