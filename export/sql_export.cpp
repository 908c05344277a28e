#include "export/sql_export.h"

#include "export/buffered_file_writer.h"
#include "export/code_page_output.h"
#include "export/sql_create_table.h"
#include "export/sql_inserts.h"
#include "export/sql_names.h"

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

std::string ClientEncodingStatement(SqlDialect dialect, ExportCodePage codePage) {
  const bool utf8 = codePage == ExportCodePage::Utf8 || codePage == ExportCodePage::Utf8Bom;
  if (dialect == SqlDialect::PostgreSql) {
    if (utf8) return "SET client_encoding = 'UTF8';";
    if (codePage == ExportCodePage::Ansi) return "SET client_encoding = 'WIN1252';";
  }
  if (dialect == SqlDialect::MySql) {
    if (utf8) return "SET NAMES utf8mb4;";
    // My SQL's latin1 is Windows-1252.
    if (codePage == ExportCodePage::Ansi) return "SET NAMES latin1;";
  }
  return {};
}

void ExportToSQL(ExportHost& host, const ExportJob& job, bool multirow) {
  const Settings& settings = host.Config();
  // No byte-order mark: psql and the My SQL client read it as the start of a statement.
  BufferedFileWriter stream(job.fileName);
  SqlFileSink sink(stream, host.CodePage());
  // The encoding comes first, before any text that needs it.
  if (const std::string encoding = ClientEncodingStatement(settings.sqlFormat, host.CodePage()); !encoding.empty())
    sink.WriteLine(encoding);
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
