// The reader framework: a file that decodes into sheets of rows and typed cells, handing
// out what it decodes through events. A reader is driven either self-storing (LoadFromFile
// hooks handlers that keep everything in the reader's own sheets) or by a caller that
// assigns its own handlers and calls ReadContent on a stream it opened itself.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "reader/cell.h"
#include "reader/sheet_list.h"
#include "reader/stream.h"

namespace tessaly {

class ReaderBase;

struct RecordHeader {
  std::uint16_t RecordType = 0;
  std::uint16_t Length = 0;
};

using ColumnWidthHandler = std::function<void(ReaderBase& sender, std::int32_t sheetNo,
                                          std::int32_t columnNo, std::int32_t width)>;
using RowHeightHandler = std::function<void(ReaderBase& sender, std::int32_t sheetNo,
                                        std::int32_t rowNo, std::int32_t height)>;
using DimensionsHandler = std::function<void(ReaderBase& sender, std::int32_t sheetNo, std::int32_t firstRow,
                                         std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn)>;
using CellHandler = std::function<void(ReaderBase& sender, std::int32_t sheetNo, std::int32_t row,
                                        std::int32_t column, std::int32_t formatIndex, const Variant& value,
                                        CellAlignment alignment, CellKind cellType)>;
using CellValueQuery = std::function<void(ReaderBase& sender, std::int32_t sheetNo, std::int32_t row,
                                           std::int32_t column, Variant& value)>;
using SheetHandler = std::function<void(ReaderBase& sender, const std::string& caption, std::int32_t index,
                                    bool& skip)>;
using SheetNameHandler = std::function<void(ReaderBase& sender, const std::string& caption, std::int32_t index)>;
using PasswordPrompt = std::function<void(ReaderBase& sender, std::string& password, bool& proceed)>;
using RecordHandler = std::function<void(ReaderBase& sender, const RecordHeader& header,
                                     const std::vector<std::uint8_t>& data)>;
using ParseErrorHandler = std::function<void(ReaderBase& sender, const std::exception& error, bool& abort)>;
using RowStateHandler = std::function<void(ReaderBase& sender, std::int32_t sheetNo,
                                                  std::int32_t row, RowState status)>;
using LoadProgressHandler = std::function<void(ReaderBase& sender, std::int64_t position, std::int64_t total)>;

class ReaderBase {
 public:
  ReaderBase() = default;
  virtual ~ReaderBase() = default;
  ReaderBase(const ReaderBase&) = delete;
  ReaderBase& operator=(const ReaderBase&) = delete;

  std::string FileName;
  ParseErrorHandler OnErrorProcess;
  bool LoadNULLs = false;
  std::int32_t CurrentSheetIndex = -1;  // -1 = any
  LoadRange Range;
  ColumnWidthHandler OnColumnWidth;
  RowHeightHandler OnRowHeight;
  DimensionsHandler OnDimensions;
  CellHandler OnCellValue;
  CellValueQuery OnGetCellValue;
  SheetHandler OnSheet;
  SheetNameHandler OnSheetName;
  RecordHandler OnRecord;
  RowStateHandler OnRecordStatusChanged;
  bool OnDemand = false;
};

class SheetReader : public ReaderBase {
 public:
  SheetReader() = default;

  LoadProgressHandler OnLoadProgress;
  std::function<void(std::int64_t position, std::int64_t total)> LoadProgressProc;
  ColumnNaming NameKind = ColumnNaming::Letters;
  RowStates LoadRowStatutes{RowState::Normal};
  ParseParts ParseItems{ParsePart::Text, ParsePart::BLOB, ParsePart::SummaryInformation};
  bool CheckFileExists = true;
  SheetList Sheets;

  std::int32_t CurrentRecord() const { return currentRecord_; }

  virtual bool IsEncrypted() const { return false; }
  virtual void PrepareLoad();
  virtual std::string GetBlobData(std::int32_t reference);
  virtual std::u16string GetBlobDataW(std::int32_t reference);
  virtual void LoadFromStream(Stream& stream);
  virtual void LoadFromFile(const std::string& fileName);
  virtual void ReadContent(Stream& stream);
  // Skips a 12-byte "BDOC" prefix when the stream has one.
  virtual void LoadFromPrefixedStream(Stream& stream);
  virtual void ResetState();
  virtual void CloseContent() {}
  virtual bool AcceptRecord(std::int32_t recordNumber);
  virtual bool ReadRecord(std::int32_t recordNumber, std::int32_t row);
  virtual std::int32_t ColumnIndexByName(const std::string& name);
  // Names with their zero-based column numbers. `specification` lists names separated by ";".
  virtual void GetColumnNames(std::vector<std::pair<std::string, std::int32_t>>& list,
                              const std::string& specification = {});

 protected:
  void SetCurrentRecord(std::int32_t record) { currentRecord_ = record; }
  // Sets a stored row's state, then reports it whether or not the row exists.
  void SetRowStatus(std::int32_t sheetNo, std::int32_t row, RowState status);
  void ReportProgress(std::int64_t position, std::int64_t total);

 private:
  void HookSelfStoringHandlers();

  std::int32_t currentRecord_ = -1;
  bool selfStoring_ = false;  // the self-storing handlers are hooked
};

}  // namespace tessaly
