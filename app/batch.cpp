#include "app/batch.h"

#include <ostream>

#include "app/table_document.h"
#include "app/table_info.h"

namespace tessaly {

namespace {

LoadOptions BatchLoadOptions(const ParsedCommandLine& parsed) {
  LoadOptions options;
  options.passwords.commandLine = parsed.switches.password;
  return options;  // no one to ask: a wrong password ends the load
}

}  // namespace

int RunTableInfo(const ParsedCommandLine& parsed, const Locale& locale, std::ostream& out, std::ostream& err) {
  TableDocument document(locale);
  if (const auto error = document.Load(parsed.request.tablePath, BatchLoadOptions(parsed))) {
    err << parsed.request.tablePath << ": " << *error << '\n';
    return 1;
  }
  out << "General Information\n\n";
  WriteGridAsText(document.General(), out);
  out << "\nTable Structure\n\n";
  WriteGridAsText(document.Structure(), out);
  out << "\n" << document.Page().Rows.Count() << " record(s) loaded.\n";
  return 0;
}

int RunBatchExport(const ParsedCommandLine& parsed, const Locale& locale, std::ostream& err) {
  TableDocument document(locale);
  if (const auto error = document.Load(parsed.request.tablePath, BatchLoadOptions(parsed))) {
    err << parsed.request.tablePath << ": " << *error << '\n';
    return 1;
  }
  // The export writers are not part of this build yet; say so rather than pretend.
  err << "Export to " << parsed.request.formatExtension.substr(1)
      << " is not available in this version of Tessaly; nothing was written.\n";
  return 1;
}

}  // namespace tessaly
