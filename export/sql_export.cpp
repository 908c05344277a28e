#include "export/sql_export.h"

#include "export/code_page_output.h"
#include "export/sql_create_table.h"
#include "export/sql_inserts.h"
#include "export/sql_names.h"
#include "export/buffered_file_writer.h"

namespace tessaly {

namespace {

// Lines converted whole to the export code page, line end included, so UTF-16 files hold
// UTF-16 line ends too.
class SqlFileSink : public SqlLineSink {
 public:
  SqlFileSink(BufferedFileWriter& stream, ExportCodePage codePage) : stream_(stream), codePage_(codePage) {}

  void WriteLine(std::string_view text) override {
    if (codePage_ == ExportCodePage::Ansi) {
      stream_.WriteLine(text);
      return;
    }
    std::string line(text);
    line += "\r\n";
    stream_.Write(ConvertToCodePage(line, codePage_));
  }
  void Checkpoint() override { stream_.FlushToSystem(); }

 private:
  BufferedFileWriter& stream_;
  ExportCodePage codePage_;
};

}  // namespace

void ExportToSQL(ExportHost& host, const ExportJob& job, bool multirow) {
  const Settings& settings = host.Config();
  BufferedFileWriter stream(job.fileName);
  WriteBOM(stream, host.CodePage());
  SqlFileSink sink(stream, host.CodePage());
  std::string header = HeaderComment(settings);
  if (!header.empty()) {
    header.resize(header.size() - 2);  // without its CR LF: the sink adds it
    sink.WriteLine(header);
  }
  sink.WriteLine("");
  if (settings.createTableSQL) {
    sink.WriteLine(BuildCreateTable(host, job.colList));
    sink.WriteLine("");
  }
  WriteInserts(host, sink, job, multirow);
  stream.Close();
}

void ExportToSqlScript(ExportHost& host, const ExportJob& job, const GridModel& /*grid*/) {
  ExportToSQL(host, job, false);
}

void ExportToMultirowSqlScript(ExportHost& host, const ExportJob& job, const GridModel& /*grid*/) {
  ExportToSQL(host, job, true);
}

}  // namespace tessaly
