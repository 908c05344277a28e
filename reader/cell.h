// Shared enumerations of the cell model and the cell record handed out by readers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "reader/variant.h"

namespace tessaly {

// Kind of a decoded cell, passed with every value.
enum class CellKind : std::uint8_t {
  Unknown,
  Empty,
  String,
  Integer,
  Decimal,
  DateTime,
  Boolean,
  Memo,
  Date,
  Time,
};

// State of a record: byte 0 of a record is 1 for deleted, 2 for error, anything else normal.
enum class RowState : std::uint8_t { Normal, Deleted, Error };

// Set of record states, as the bits 1 << ordinal.
class RowStates {
 public:
  constexpr RowStates() = default;
  constexpr RowStates(std::initializer_list<RowState> states) {
    for (auto s : states) Include(s);
  }
  static constexpr RowStates All() { return {RowState::Normal, RowState::Deleted, RowState::Error}; }
  constexpr bool Contains(RowState s) const { return (bits_ & Bit(s)) != 0; }
  constexpr void Include(RowState s) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(s)); }
  constexpr void Exclude(RowState s) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(s)); }
  constexpr bool operator==(const RowStates&) const = default;

 private:
  static constexpr std::uint8_t Bit(RowState s) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s)); }
  std::uint8_t bits_ = 0;
};

enum class CellAlignment : std::uint8_t { Left = 0, Right = 1, Centre = 2 };

// One cell as handed out by a reader or read back from a row store.
struct Cell {
  Variant value;
  CellAlignment alignment = CellAlignment::Left;
  std::int32_t formatIndex = 0;
  CellKind kind = CellKind::Unknown;
};

}  // namespace tessaly
