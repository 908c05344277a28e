/*
 * Maps the names written on the command line or in the export-settings file to code-page and
 * SQL-dialect values, and lists those names for error messages. One lookup template serves both
 * tables: it upper-cases the given name and compares it with the upper-case table keys. Another
 * template walks the same table to build a lower-case, comma-separated list, so the message always
 * shows exactly the names that lookup accepts.
 */
#include "config/export_choices.h"
#include "base/ascii_text.h"

#include <utility>

#include "config/startup_request.h"

namespace tessaly {

namespace {

// The table order is also the order in which the names appear in messages.
constexpr std::pair<std::string_view, ExportCodePage> kCodePages[] = {
    {"UTF-8", ExportCodePage::Utf8}, {"UTF-8-BOM", ExportCodePage::Utf8Bom}, {"ANSI", ExportCodePage::Ansi},
    {"OEM", ExportCodePage::Oem},    {"EBCDIC", ExportCodePage::Ebcdic},     {"UTF-16", ExportCodePage::Utf16LE},
};

constexpr std::pair<std::string_view, SqlDialect> kDialects[] = {
    {"SQL92", SqlDialect::Sql92}, {"ORACLE", SqlDialect::Oracle},
    {"MSSQL", SqlDialect::MsSql}, {"POSTGRESQL", SqlDialect::PostgreSql},
    {"MYSQL", SqlDialect::MySql}, {"FIREBIRD", SqlDialect::InterbaseFirebird},
    {"DB2", SqlDialect::Db2},     {"ACCESS", SqlDialect::MsAccess},
};

template <typename Value, std::size_t N>
std::optional<Value> Named(const std::pair<std::string_view, Value> (&table)[N], std::string_view name) {
  // Keys are stored in upper case, so upper-casing the input gives case-blind matching; "Utf-8"
  // finds Utf8.
  const std::string upper = AsciiUpper(name);
  for (const auto& [entry, value] : table)
    if (entry == upper) return value;
  return std::nullopt;
}

template <typename Value, std::size_t N>
std::string Names(const std::pair<std::string_view, Value> (&table)[N]) {
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    // For three names this gives "a, b or c": a comma before each name except the last, which gets
    // " or ".
    if (i > 0) names += i + 1 == N ? " or " : ", ";
    // Keys are lower-cased here for the message, by ASCII only.
    for (const char c : table[i].first) names += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return names;
}

}  // namespace

std::optional<ExportCodePage> ExportCodePageNamed(std::string_view name) { return Named(kCodePages, name); }
std::optional<SqlDialect> SqlDialectNamed(std::string_view name) { return Named(kDialects, name); }
std::string ExportCodePageNames() { return Names(kCodePages); }
std::string SqlDialectNames() { return Names(kDialects); }

}  // namespace tessaly
