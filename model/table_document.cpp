/*
 * Loads a table and keeps the reader, the record window and three grids in step with it. Load
 * builds a new reader, wires its password and progress callbacks, reads through the record window,
 * then rebuilds the General Information and Table Structure grids from the header. Title clicks
 * cycle a sort direction that SortByField applies to the window's rows.
 */
#include "model/table_document.h"

#include <filesystem>

#include "model/code_page.h"
#include "model/general_information.h"
#include "model/table_structure.h"
#include "reader/blob_file.h"
#include "reader/stream.h"

namespace tessaly {

TableDocument::TableDocument(const Locale& locale)
    : locale_(locale),
      general_(MakeGeneralInformationGrid()),
      structure_(MakeTableStructureGrid()),
      data_(page_, locale) {}

GridModel& TableDocument::Grid(GridKind kind) {
  switch (kind) {
    case GridKind::General: return general_;
    case GridKind::Structure: return structure_;
    case GridKind::Data:
    case GridKind::Record: break;
  }
  return data_;
}

void TableDocument::SortByField(std::int32_t field, int direction) {
  if (direction == 0 || field < 1) {
    page_.rows.SortByIndex();
    return;
  }
  // Field 3 sorts column index 2; direction 2 passes true for descending, 1 false.
  page_.rows.SortByColumn(field - 1, direction == 2);
}

void TableDocument::TitleClicked(std::int32_t column) {
  const std::int32_t field = data_.FieldNumberOfColumn(column);
  if (field < 1) return;
  if (field == sortField_) {
    // Repeated clicks run 1, 2, 0, 1: ascending, descending, file order, ascending.
    sortDirection_ = (sortDirection_ + 1) % 3;
  } else {
    sortField_ = field;
    sortDirection_ = 1;
  }
  if (IsOpen()) SortByField(sortField_, sortDirection_);
}

void TableDocument::ConnectPasswords(const PasswordSources& sources) {
  // The counters live in shared pointers because the reader keeps a copy of the lambda and each
  // call must see the earlier calls' progress; sources is copied in so it outlives the options.
  auto firstRequest = std::make_shared<bool>(true);
  auto nextStored = std::make_shared<std::size_t>(0);
  const std::string tableName = std::filesystem::path(path_).filename().string();
  reader_->onPassword = [sources, firstRequest, nextStored, tableName]() -> std::optional<std::string> {
    const bool first = *firstRequest;
    *firstRequest = false;
    if (first && !sources.commandLine.empty()) return sources.commandLine;
    // Each stored password is handed out once, in order, before the user is asked.
    if (*nextStored < sources.stored.size()) return sources.stored[(*nextStored)++];
    return sources.ask ? sources.ask(tableName) : std::nullopt;
  };
}

void TableDocument::RenameFields(const std::function<std::string(const std::string&)>& rename) {
  if (!rename) return;
  const auto count = static_cast<std::int32_t>(reader_->FieldDefs().size());
  for (std::int32_t i = 0; i < count; ++i)
    reader_->SetFieldName(i, rename(reader_->FieldDefs()[static_cast<std::size_t>(i)].name));
}

void TableDocument::ConvertStructureNamesFromOem() {
  for (std::int32_t row = 1; row < structure_.RowCount(); ++row)
    structure_.SetText(1, row, OemToAnsi(structure_.CellText(1, row, false)));
}

std::uint64_t MaxBlobSizeOf(const Settings& settings) {
  // Megabytes shift by 20 bits into bytes: 5 gives 5242880; 0 or a negative setting takes the
  // default.
  return settings.maxBlobSize > 0 ? static_cast<std::uint64_t>(settings.maxBlobSize) << 20 : kDefaultMaxBlobSize;
}

std::vector<std::string> TableDocument::LoadWarnings() const {
  if (!reader_) return {};
  const ReadNotes notes = reader_->Notes();
  std::vector<std::string> warnings;
  // A missing record count makes the cut last record redundant, so only one of the two is
  // reported.
  if (notes.recordsMissing > 0)
    warnings.push_back(path_ + " ends inside its record area: " + std::to_string(notes.recordsMissing) + " of the " +
                       std::to_string(reader_->GetHeader().recordCount) + " records its header counts are missing.");
  else if (notes.lastRecordCut)
    warnings.push_back(path_ + " ends inside its last record; the missing bytes read as empty.");
  if (notes.blobFileMissing)
    warnings.push_back("the blob file " + std::filesystem::path(path_).replace_extension(".blb").string() +
                       " is missing; the BLOB fields read empty.");
  if (notes.blobsCutShort > 0)
    warnings.push_back(std::to_string(notes.blobsCutShort) + " BLOB value(s) of " + path_ +
                       " end before their length (the blob file is cut or damaged); they hold the bytes read.");
  return warnings;
}

std::vector<std::string> TableDocument::Files() const {
  if (path_.empty()) return {};
  std::vector<std::string> files{path_};
  if (std::string blobs = FindBlobFileFor(path_); !blobs.empty()) files.push_back(std::move(blobs));
  for (const char* extension : {".idx", ".IDX"}) {
    const std::string index = std::filesystem::path(path_).replace_extension(extension).string();
    std::error_code ec;
    if (std::filesystem::exists(index, ec)) files.push_back(index);
  }
  return files;
}

std::optional<std::string> TableDocument::Load(const std::string& path, const LoadOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  path_ = path;
  sortField_ = -1;
  sortDirection_ = 0;
  // Cleared before reader_ is replaced, so the window never holds the reader about to be
  // destroyed.
  page_.reader = nullptr;
  reader_ = std::make_unique<TableReader>();
  reader_->loadRowStates = options.states;
  reader_->maxBlobSize = options.maxBlobSize;
  ConnectPasswords(options.passwords);
  if (options.progress) {
    reader_->onLoadProgress = [this, progress = options.progress](std::int64_t record, std::int64_t total) {
      // A false from the callback stops reading by moving the last record to the one before the
      // current, keeping the rows read so far.
      if (!progress(record, total)) reader_->lastRecord = static_cast<std::int32_t>(record) - 1;
    };
  }

  std::optional<std::string> error;
  // The failure is kept as text so the grids below are still rebuilt from whatever was read.
  try {
    page_.Load(*reader_, path);
  } catch (const std::exception& e) {
    error = e.what();
  }

  general_ = MakeGeneralInformationGrid();
  structure_ = MakeTableStructureGrid();
  if (reader_->HasHeader()) {
    // Fields are renamed before the grids are filled so both show the converted names.
    RenameFields(options.fieldName);
    FillGeneralInformation(general_, *reader_, locale_);
    FillTableStructure(structure_, *reader_);
    // Only the texts of column 1 below the title row are converted.
    if (options.oemCodePage) ConvertStructureNamesFromOem();
  }
  data_.ResetColumnOrder();
  data_.SetWidthsForTable(options.characterWidth);
  loadMilliseconds_ =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // The time covers everything from the start of Load, grid building included.
  SetLoadTime(general_, loadMilliseconds_);
  return error;
}

}  // namespace tessaly
