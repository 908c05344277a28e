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

// Writes the INSERT statements of the job's data rows that pass its row condition, with
// the values of its columns. Nothing is written when the range is empty. Progress is
// reported after each row; a cancelled export stops there and ends its statement.
void WriteInserts(const ExportHost& host, SqlLineSink& sink, const ExportJob& job, bool multirow);

}  // namespace tessaly
