/*
 * Builds and fills the two-column General Information grid. MakeGeneralInformationGrid lays out 21
 * rows of labels. FillGeneralInformation writes the table header's values into rows 1 to 19 of
 * column 1, and SetLoadTime writes the load time into its own row.
 */
#include "model/general_information.h"

#include <cstdio>

#include "model/language_names.h"

namespace tessaly {

namespace {

// "Last updated" of a table that was never written shows nothing.
constexpr double kNeverUpdated = -70000.0;

std::string LastUpdatedText(double lastUpdated, const Locale& locale) {
  return lastUpdated == kNeverUpdated ? std::string() : locale.FormatDateTime(lastUpdated);
}

std::string ProtectionText(const TableReader& reader) {
  // There are three states: off, on without an entered password, and on showing the entered
  // password.
  if (!reader.IsEncrypted()) return "OFF";
  if (reader.EnteredPassword().empty()) return "ON";
  return "ON   Password: " + reader.EnteredPassword();
}

}  // namespace

// Each byte becomes two upper-case hex digits after "0x": {0xAB, 0x01} gives "0xAB01", and no
// bytes gives "0x".
std::string HexText(const std::uint8_t* bytes, std::size_t length) {
  std::string text = "0x";
  char two[3];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    text += two;
  }
  return text;
}

std::string LocaleText(std::int32_t localeId) {
  // Only the low byte of the locale id selects the language; a language missing from the name
  // table shows "unknown".
  const int language = localeId & 0xFF;
  if (language == 0) return "ANSI Standard";
  const std::string name = EnglishLanguageName(language);
  return name.empty() ? "unknown" : name;
}

TextGridModel MakeGeneralInformationGrid() {
  TextGridModel grid(GridKind::General, 2);
  grid.SetRowCount(21);
  grid.SetText(0, 0, general_labels::kTitles[0]);
  grid.SetText(1, 0, general_labels::kTitles[1]);
  // Rows 1 to 20 take their labels from kRows[0] to kRows[19].
  for (std::int32_t row = 1; row <= 20; ++row) grid.SetText(0, row, general_labels::kRows[row - 1]);
  grid.SetColWidth(0, 160);
  grid.SetColWidth(1, 400);
  return grid;
}

void FillGeneralInformation(TextGridModel& grid, const TableReader& reader, const Locale& locale) {
  const TableHeader h = reader.GetHeader();
  // The order of values must match the label rows, since values[i] goes into row i + 1.
  const std::string values[19] = {
      VersionText(h.version),
      std::to_string(h.recordSize) + " byte(s)",
      HexText(h.signature.data(), h.signature.size()),
      std::to_string(h.nextFreeRecord),
      std::to_string(h.nextEndRecord),
      std::to_string(h.lastRecordId),
      std::to_string(h.lastAutoInc),
      std::to_string(h.recordCount),
      std::to_string(h.fieldCount),
      std::to_string(h.blobFieldCount),
      std::to_string(h.blobBlockSize),
      std::to_string(h.lastBlobSignature),
      std::to_string(h.indexPageSize),
      LastUpdatedText(h.lastUpdated, locale),
      h.description,
      ProtectionText(reader),
      HexText(h.digest.data(), h.digest.size()),
      LocaleText(h.localeId),
      std::to_string(h.userMajor) + "." + std::to_string(h.userMinor),
  };
  for (std::int32_t row = 1; row <= 19; ++row) grid.SetText(1, row, values[row - 1]);
}

void SetLoadTime(TextGridModel& grid, std::int64_t milliseconds) {
  // The text is one more than the measured count, so a 0 ms load shows "1 msec".
  grid.SetText(1, general_labels::kLoadTimeRow, std::to_string(milliseconds + 1) + " msec");
}

}  // namespace tessaly
