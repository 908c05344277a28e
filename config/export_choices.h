// The names the command line and the export-settings file give the export code pages
// ("utf-8", "ansi", ...) and the SQL dialects ("postgresql", "mysql", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace tessaly {

// "utf-8", "utf-8-bom", "ansi", "oem", "ebcdic" or "utf-16", in any case.
std::optional<ExportCodePage> ExportCodePageNamed(std::string_view name);
// "sql92", "oracle", "mssql", "postgresql", "mysql", "firebird", "db2" or "access", in any case.
std::optional<SqlDialect> SqlDialectNamed(std::string_view name);

// The names joined as a message lists them: "utf-8, utf-8-bom, ... or utf-16".
std::string ExportCodePageNames();
std::string SqlDialectNames();

}  // namespace tessaly
