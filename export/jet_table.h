// The table layer of an Access (Jet 4) database file: column types, the table definition
// (TDEF) of a table, and the bytes of one row as a data page holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {

inline constexpr std::size_t kJetPageSize = 4096;
// A row must leave room for the data page header and its offset entry.
inline constexpr std::size_t kJetMaxRow = kJetPageSize - 14 - 2;

enum class JetType : std::uint8_t {
  Boolean = 0x01,
  Byte = 0x02,
  Integer = 0x03,
  Long = 0x04,
  Currency = 0x05,
  Single = 0x06,
  Double = 0x07,
  DateTime = 0x08,
  Binary = 0x09,
  Text = 0x0A,
  Ole = 0x0B,
  Memo = 0x0C,
};

// Bytes a fixed-length column takes in the row; 0 for Boolean (its value is the row's
// null-mask bit) and for the variable-length types.
std::uint16_t JetFixedSize(JetType type);
bool IsJetFixed(JetType type);
// Memo and OLE values are long values: a 12-byte reference in the row.
inline bool IsJetLong(JetType type) { return type == JetType::Memo || type == JetType::Ole; }

struct JetColumn {
  std::string name;  // ANSI
  JetType type = JetType::Text;
  std::uint16_t length = 0;  // bytes: 2 per character of Text, the size of Binary
  std::uint16_t number = 0;  // position in the table, from 0
  std::uint16_t fixedOffset = 0;
  std::uint16_t varIndex = 0;
};

// A table's columns with their places in the row, given names, types and lengths.
std::vector<JetColumn> LayOutJetColumns(std::vector<JetColumn> columns);

// One row's values: the bytes of each column as the row stores them (a long value's
// 12-byte reference), nullopt for Null; a Boolean column's value is "\1" or "\0".
using JetRowValues = std::vector<std::optional<std::string>>;

// The Jet 4 row: column count, fixed columns, variable columns, their offsets in reverse
// order after the end-of-data offset, and the null mask.
std::string EncodeJetRow(const std::vector<JetColumn>& columns, const JetRowValues& values);

// The values of a stored row by the columns (as EncodeJetRow takes them); nullopt when the
// bytes are no row of these columns.
std::optional<JetRowValues> DecodeJetRow(const std::vector<JetColumn>& columns, const std::string& row);
// The bytes a Text or Memo value is stored as: Jet 4's compressed form (FF FE, then one
// byte per character below 256, a NUL switching to two-byte units and back) when that is
// shorter, else UCS-2.
std::string JetTextBytes(const std::string& ansi);
// A Text value as ANSI: UCS-2, or the compressed form that starts with FF FE.
std::string JetTextToAnsi(const std::string& bytes);

struct JetTableDefinition {
  std::uint32_t rowCount = 0;
  std::uint32_t indexCount = 0;  // indexes this writer does not keep up to date
  bool system = false;
  std::uint32_t usedPagesRow = 0;  // page << 8 | row of the usage map of the table's pages
  std::uint32_t freePagesRow = 0;
  std::vector<JetColumn> columns;
};

// The table definition as one byte stream: the first page's bytes from offset 0 (its
// 8-byte page header included), continued on further pages after their own 8 bytes.
std::string EncodeJetTableDefinition(const JetTableDefinition& table);
// The stream cut into pages; `pages` are the page numbers the pieces go to (as many as
// JetTableDefinitionPages says), each piece linking to the next.
std::vector<std::string> JetTableDefinitionPages(const std::string& stream, const std::vector<std::uint32_t>& pages);
std::size_t JetTableDefinitionPageCount(const std::string& stream);
// Reads a table definition (assembled from its pages) as far as this writer needs it;
// nullopt when the bytes are no table definition.
std::optional<JetTableDefinition> DecodeJetTableDefinition(const std::string& stream);

}  // namespace tessaly
