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

#include "reader/cells.h"
#include "reader/spreadsheet.h"
#include "reader/stream.h"

namespace tessaly {

class TCustomSpreadSheetFile;

struct TBIFFRecordHeader {
  std::uint16_t RecordType = 0;
  std::uint16_t Length = 0;
};

using TOnColumnWidth = std::function<void(TCustomSpreadSheetFile& sender, std::int32_t sheetNo,
                                          std::int32_t columnNo, std::int32_t width)>;
using TOnRowHeight = std::function<void(TCustomSpreadSheetFile& sender, std::int32_t sheetNo,
                                        std::int32_t rowNo, std::int32_t height)>;
using TOnDimensions = std::function<void(TCustomSpreadSheetFile& sender, std::int32_t sheetNo, std::int32_t firstRow,
                                         std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn)>;
using TOnCellValue = std::function<void(TCustomSpreadSheetFile& sender, std::int32_t sheetNo, std::int32_t row,
                                        std::int32_t column, std::int32_t formatIndex, const Variant& value,
                                        TCellAlignment alignment, TVxICellType cellType)>;
using TOnGetCellValue = std::function<void(TCustomSpreadSheetFile& sender, std::int32_t sheetNo, std::int32_t row,
                                           std::int32_t column, Variant& value)>;
using TOnSheet = std::function<void(TCustomSpreadSheetFile& sender, const std::string& caption, std::int32_t index,
                                    bool& skip)>;
using TOnSheetName = std::function<void(TCustomSpreadSheetFile& sender, const std::string& caption, std::int32_t index)>;
using TVxIOnPasswordEvent = std::function<void(TCustomSpreadSheetFile& sender, std::string& password, bool& proceed)>;
using TOnRecord = std::function<void(TCustomSpreadSheetFile& sender, const TBIFFRecordHeader& header,
                                     const std::vector<std::uint8_t>& data)>;
using TErrorParseRecord = std::function<void(TCustomSpreadSheetFile& sender, const std::exception& error, bool& abort)>;
using TOnRecordStatusChanged = std::function<void(TCustomSpreadSheetFile& sender, std::int32_t sheetNo,
                                                  std::int32_t row, TVxIRowStatus status)>;
using TOnLoadProgress = std::function<void(TCustomSpreadSheetFile& sender, std::int64_t position, std::int64_t total)>;

class TCustomSpreadSheetFile {
 public:
  TCustomSpreadSheetFile() = default;
  virtual ~TCustomSpreadSheetFile() = default;
  TCustomSpreadSheetFile(const TCustomSpreadSheetFile&) = delete;
  TCustomSpreadSheetFile& operator=(const TCustomSpreadSheetFile&) = delete;

  std::string FileName;
  TErrorParseRecord OnErrorProcess;
  bool LoadNULLs = false;
  std::int32_t CurrentSheetIndex = -1;  // -1 = any
  TVxRange Range;
  TOnColumnWidth OnColumnWidth;
  TOnRowHeight OnRowHeight;
  TOnDimensions OnDimensions;
  TOnCellValue OnCellValue;
  TOnGetCellValue OnGetCellValue;
  TOnSheet OnSheet;
  TOnSheetName OnSheetName;
  TOnRecord OnRecord;
  TOnRecordStatusChanged OnRecordStatusChanged;
  bool OnDemand = false;
};

class TSpreadSheetFile : public TCustomSpreadSheetFile {
 public:
  TSpreadSheetFile() = default;

  TOnLoadProgress OnLoadProgress;
  std::function<void(std::int64_t position, std::int64_t total)> LoadProgressProc;
  TVxIColumnNameKind NameKind = TVxIColumnNameKind::nkAlphabet;
  TVxIRowStatuses LoadRowStatutes{TVxIRowStatus::rsNormal};
  TVxIParseItems ParseItems{TVxIParseItem::ipiText, TVxIParseItem::ipiBLOB, TVxIParseItem::ipiSummaryInformation};
  bool CheckFileExists = true;
  TSpreadSheets Sheets;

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
  void SetRowStatus(std::int32_t sheetNo, std::int32_t row, TVxIRowStatus status);
  void ReportProgress(std::int64_t position, std::int64_t total);

 private:
  void HookSelfStoringHandlers();

  std::int32_t currentRecord_ = -1;
  bool selfStoring_ = false;  // the self-storing handlers are hooked
};

}  // namespace tessaly
