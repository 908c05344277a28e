// Shared enumerations of the cell model and the cell record handed out by readers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "reader/variant.h"

namespace tessaly {

// Kind of a decoded cell, passed with every value.
enum class TVxICellType : std::uint8_t {
  ictUnknown,
  ictEmpty,
  ictString,
  ictInteger,
  ictDecimal,
  ictDateTime,
  ictBoolean,
  ictMemo,
  ictDate,
  ictTime,
};

// State of a record: byte 0 of a record is 1 for deleted, 2 for error, anything else normal.
enum class TVxIRowStatus : std::uint8_t { rsNormal, rsDeleted, rsError };

// Set of record states, as the bits 1 << ordinal.
class TVxIRowStatuses {
 public:
  constexpr TVxIRowStatuses() = default;
  constexpr TVxIRowStatuses(std::initializer_list<TVxIRowStatus> states) {
    for (auto s : states) Include(s);
  }
  static constexpr TVxIRowStatuses All() {
    return {TVxIRowStatus::rsNormal, TVxIRowStatus::rsDeleted, TVxIRowStatus::rsError};
  }
  constexpr bool Contains(TVxIRowStatus s) const { return (bits_ & Bit(s)) != 0; }
  constexpr void Include(TVxIRowStatus s) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(s)); }
  constexpr void Exclude(TVxIRowStatus s) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(s)); }
  constexpr bool operator==(const TVxIRowStatuses&) const = default;

 private:
  static constexpr std::uint8_t Bit(TVxIRowStatus s) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s));
  }
  std::uint8_t bits_ = 0;
};

// How columns are addressed by name: spreadsheet letters or field names.
enum class TVxIColumnNameKind : std::uint8_t { nkAlphabet, nkFieldName };

// Optional parts of a file to decode; the DBISAM reader looks only at ipiBLOB.
enum class TVxIParseItem : std::uint8_t {
  ipiText,
  ipiBLOB,
  ipiVBA,
  ipiPictures,
  ipiSummaryInformation,
  ipiComments,
};

class TVxIParseItems {
 public:
  constexpr TVxIParseItems() = default;
  constexpr TVxIParseItems(std::initializer_list<TVxIParseItem> items) {
    for (auto i : items) Include(i);
  }
  constexpr bool Contains(TVxIParseItem i) const { return (bits_ & Bit(i)) != 0; }
  constexpr void Include(TVxIParseItem i) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(i)); }
  constexpr void Exclude(TVxIParseItem i) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(i)); }

 private:
  static constexpr std::uint8_t Bit(TVxIParseItem i) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(i));
  }
  std::uint8_t bits_ = 0;
};

enum class TCellAlignment : std::uint8_t { Left = 0, Right = 1, Centre = 2 };

// One cell as handed out by a reader or read back from a row store.
struct TVxICell {
  Variant Value;
  TCellAlignment Alignment = TCellAlignment::Left;
  std::int32_t FormatIndex = 0;
  TVxICellType CellType = TVxICellType::ictUnknown;
};

}  // namespace tessaly
