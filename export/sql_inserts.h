// The INSERT statements of the SQL dump: one statement per row, or one statement with a
// value line per row (multirow), written line by line to a sink.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/export_host.h"

namespace tessaly {

// Where the lines of generated SQL go: a file in the export code page, or a text.
class SqlLineSink {
 public:
  virtual ~SqlLineSink() = default;
  // One line; the sink adds CR LF.
  virtual void WriteLine(std::string_view text) = 0;
  // Called after every data row whose number ends in 999: files hand their buffer to the
  // system there.
  virtual void Checkpoint() {}
};

// Collects the lines, each followed by CR LF (for the SQL view).
class SqlTextSink : public SqlLineSink {
 public:
  void WriteLine(std::string_view text) override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct SqlRowRange {
  std::int32_t firstRow = -1;  // < 1: the first data row
  std::int32_t lastRow = -1;   // < 0: the last data row
  std::string rowExpression;
};

// Writes the INSERT statements of the data rows in range that pass the row test, with the
// values of the selected columns. Nothing is written when the range is empty. Progress is
// reported after each row; a cancelled export stops there and ends its statement.
void WriteInserts(const ExportHost& host, SqlLineSink& sink, const std::string& colList, bool multirow,
                  const SqlRowRange& range);

}  // namespace tessaly
