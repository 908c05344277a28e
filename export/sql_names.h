// Names in generated SQL: which identifiers need quoting and how each dialect quotes them,
// the optional schema prefix and the header comment of SQL files.
#pragma once

#include <string>
#include <string_view>

#include "model/settings.h"

namespace tessaly {

// Reserved words, each followed by a comma; names are looked up as a substring of it.
extern const std::string_view kSqlReservedWords;

// True when the name must be quoted in every dialect: it holds a space, ".", "%" or "#",
// starts with a digit, or its lower-case form followed by a comma occurs anywhere in
// kSqlReservedWords.
bool NeedsQuoting(std::string_view name);

// True when the name is a keyword the dialect's server reserves (whole words, any case).
bool ReservedIn(std::string_view name, SqlDialect dialect);

// True when the name must be quoted in the dialect: as above, or reserved there, or holding
// a character a bare name cannot (anything but letters, digits and "_"; 8-bit characters
// are letters for PostgreSQL, My SQL and SQL-92). An empty name is left as it is.
bool NeedsQuoting(std::string_view name, SqlDialect dialect);

// The quote character identifiers get in the dialects that quote with one character: the
// text qualifier, or the double quote when no qualifier is set.
char IdentifierQuote(char qualifier);

// The name as written into SQL: unchanged, or [name] (MS SQL, MS Access), `name` (My SQL),
// qualifier + name + qualifier (every other dialect), with the closing quote doubled
// inside the name.
std::string QuoteName(std::string_view name, SqlDialect dialect, char qualifier);
std::string QuoteName(std::string_view name, const Settings& settings);

// DBSchemaToSQLExport + "." when AddDBSchemaToSQLExport is set and the schema is not empty.
std::string SchemaPrefix(const Settings& settings);

// "/* " + HeaderToExport + " */" + CR LF when AddHeaderToExport is set, otherwise empty. A
// "*/" inside the header text would end the comment early, so it is written as "* /".
std::string HeaderComment(const Settings& settings);

}  // namespace tessaly
