// An opened table with everything the window and batch mode show of it: the reader, the
// record window with its rows, and the three grids.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/data_grid.h"
#include "model/grid_model.h"
#include "model/locale.h"
#include "model/settings.h"
#include "reader/record_window.h"
#include "reader/table_reader.h"

namespace tessaly {

// Where the passwords of encrypted tables come from, in the order they are tried.
struct PasswordSources {
  std::string commandLine;          // tried on the first request only
  std::vector<std::string> stored;  // then each of these once
  // Then the user; returns nothing when the user cancels. Absent in batch mode.
  std::function<std::optional<std::string>(const std::string& tableName)> ask;
};

struct LoadOptions {
  RowStates states{RowState::Normal};
  PasswordSources passwords;
  // Called before each record; return false to stop the load there (rows read are kept).
  std::function<bool(std::int64_t record, std::int64_t total)> progress;
  // The field-name options (case, replaced characters); unchanged names when empty.
  std::function<std::string(const std::string&)> fieldName;
  // Table text is OEM (DOS) and is shown converted to ANSI.
  bool oemCodePage = false;
  // Width of "w" in the grid font, for the data grid's column widths.
  std::int32_t characterWidth = kHeadlessCharacterWidth;
  // The most bytes one compressed blob may inflate to.
  std::uint64_t maxBlobSize = kDefaultMaxBlobSize;
};

// The blob limit the settings ask for ("MaxBlobSize", in MB); the default for none below 1.
std::uint64_t MaxBlobSizeOf(const Settings& settings);

class TableDocument {
 public:
  explicit TableDocument(const Locale& locale);

  // Loads the table; on failure the error text is returned and the grids show whatever
  // was read before the failure (possibly nothing).
  std::optional<std::string> Load(const std::string& path, const LoadOptions& options);

  bool IsOpen() const { return reader_ != nullptr; }
  const std::string& Path() const { return path_; }
  // Warnings about what the last load found missing (a cut record area, a missing blob
  // file, blobs cut short), each naming the file once; none for a sound table.
  std::vector<std::string> LoadWarnings() const;
  // The files the table consists of that exist: the data file, its blob and index file.
  std::vector<std::string> Files() const;
  TableReader* Reader() const { return reader_.get(); }
  const RecordWindow& Page() const { return page_; }
  TextGridModel& General() { return general_; }
  TextGridModel& Structure() { return structure_; }
  DataGridModel& Data() { return data_; }
  GridModel& Grid(GridKind kind);
  // Orders the rows by a field (1-based): direction 1 ascending, 2 descending, 0 file order.
  void SortByField(std::int32_t field, int direction);
  // A click on the title of data-grid column `column`: the same field again goes
  // ascending -> descending -> file order -> ascending; another field starts ascending.
  void TitleClicked(std::int32_t column);
  std::int32_t SortField() const { return sortField_; }  // -1: none
  int SortDirection() const { return sortDirection_; }   // 0 none, 1 ascending, 2 descending
  std::int64_t LoadMilliseconds() const { return loadMilliseconds_; }

 private:
  void ConnectPasswords(const PasswordSources& sources);
  void RenameFields(const std::function<std::string(const std::string&)>& rename);
  void ConvertStructureNamesFromOem();

  const Locale& locale_;
  std::string path_;
  std::unique_ptr<TableReader> reader_;
  RecordWindow page_;
  TextGridModel general_;
  TextGridModel structure_;
  DataGridModel data_;
  std::int64_t loadMilliseconds_ = 0;
  std::int32_t sortField_ = -1;
  int sortDirection_ = 0;
};

}  // namespace tessaly
