/*
 * Stores the cells of a table column by column, with rows as small entries that point at their
 * cells through a storage number. A cell is a payload and a tag. Strings go to an append-only
 * arena, and the payload holds their arena position, while other values keep their bits in the
 * payload. Reads go from a row's current position to its storage number, then to the column block.
 * Sorting reorders only the row entries, so cells never move. Clear drops everything at once, and
 * rows deleted before that leave their cells unreachable.
 */
#include "reader/row_store.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tessaly {

namespace {

// Tag layout: bit 15 presence, bits 0-3 value kind, bits 4-7 cell type, bits 8-9 alignment.
constexpr std::uint16_t kPresent = 0x8000;

// kPresent keeps every real tag non-zero, so tag 0 can mean no cell. Kind 3, cell type 2 and
// alignment 1 give 0x8123.
std::uint16_t MakeTag(VariantKind kind, CellKind cellType, CellAlignment alignment) {
  return static_cast<std::uint16_t>(kPresent | static_cast<unsigned>(kind) | (static_cast<unsigned>(cellType) << 4) |
                                    (static_cast<unsigned>(alignment) << 8));
}
// Each reader masks its own bit field, so a field wider than its space would be read back cut
// short.
VariantKind TagKind(std::uint16_t tag) { return static_cast<VariantKind>(tag & 0x0F); }
CellKind TagCellType(std::uint16_t tag) { return static_cast<CellKind>((tag >> 4) & 0x0F); }
CellAlignment TagAlignment(std::uint16_t tag) { return static_cast<CellAlignment>((tag >> 8) & 0x03); }

// Keyed by storage number rather than row position, so format indexes stay with their cells when
// rows are sorted.
std::uint64_t FormatKey(std::uint32_t storage, std::int32_t column) {
  return (static_cast<std::uint64_t>(storage) << 32) | static_cast<std::uint32_t>(column);
}

constexpr std::size_t kBlockRows = 4096;

}  // namespace

// Cells of one column, in blocks of kBlockRows storage rows allocated on first use.
class RowStore::Column {
 public:
  // A block that was never allocated reads as an empty slot. Storage 5000 lies in block 1, at
  // index 904.
  Slot Load(std::uint32_t storage) const {
    const std::size_t b = storage / kBlockRows;
    if (b >= blocks_.size() || !blocks_[b]) return {};
    const Block& block = *blocks_[b];
    const std::size_t i = storage % kBlockRows;
    return {block.payload[i], block.tag[i]};
  }

  // Resizing adds null block pointers, and a new block starts zeroed, so cells never written there
  // read as absent.
  void Store(std::uint32_t storage, Slot slot) {
    const std::size_t b = storage / kBlockRows;
    if (b >= blocks_.size()) blocks_.resize(b + 1);
    if (!blocks_[b]) blocks_[b] = std::make_unique<Block>();
    const std::size_t i = storage % kBlockRows;
    blocks_[b]->payload[i] = slot.payload;
    blocks_[b]->tag[i] = slot.tag;
  }

  // Counts the block pointer slots and each allocated block.
  std::size_t MemoryUsage() const {
    std::size_t n = blocks_.capacity() * sizeof(void*);
    for (const auto& b : blocks_) n += b ? sizeof(Block) : 0;
    return n;
  }

 private:
  struct Block {
    std::array<std::uint64_t, kBlockRows> payload{};
    std::array<std::uint16_t, kBlockRows> tag{};
  };
  std::vector<std::unique_ptr<Block>> blocks_;
};

// Append-only store of byte strings: each entry is a 4-byte length and the bytes, in
// chunks that never move, so a payload (chunk << 32 | offset) stays valid.
class RowStore::TextArena {
 public:
  std::uint64_t Add(std::string_view bytes) {
    const std::size_t need = sizeof(std::uint32_t) + bytes.size();
    // The chunk is reserved to at least the entry's size, so the resize below stays within
    // capacity and never moves earlier entries. An entry larger than 4 MiB gets a chunk of its
    // own.
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < need) {
      chunks_.emplace_back();
      chunks_.back().reserve(std::max(need, kChunkSize));
    }
    std::vector<char>& chunk = chunks_.back();
    const std::size_t offset = chunk.size();
    const auto length = static_cast<std::uint32_t>(bytes.size());
    chunk.resize(offset + need);
    std::memcpy(chunk.data() + offset, &length, sizeof length);
    if (!bytes.empty()) std::memcpy(chunk.data() + offset + sizeof length, bytes.data(), bytes.size());
    // The chunk index goes in the high 32 bits and the offset of the length prefix in the low 32.
    return (static_cast<std::uint64_t>(chunks_.size() - 1) << 32) | offset;
  }

  // The payload must come from Add; Get does no bounds checking.
  std::string_view Get(std::uint64_t payload) const {
    const std::vector<char>& chunk = chunks_[payload >> 32];
    const std::size_t offset = payload & 0xFFFFFFFFu;
    std::uint32_t length = 0;
    std::memcpy(&length, chunk.data() + offset, sizeof length);
    return {chunk.data() + offset + sizeof length, length};
  }

  std::size_t MemoryUsage() const {
    std::size_t n = 0;
    for (const auto& c : chunks_) n += c.capacity();
    return n;
  }

 private:
  static constexpr std::size_t kChunkSize = 4u << 20;
  std::vector<std::vector<char>> chunks_;
};

// The arena exists from construction, so text_ is never null.
RowStore::RowStore() : text_(std::make_unique<TextArena>()) {}
RowStore::~RowStore() = default;

// Appends rows up to and including `row`. From Count 2, row 4 adds entries 2, 3 and 4 with the
// next three storage numbers. nextStorage_ is reset only by Clear, so a storage number is never
// reused while deleted cells remain.
void RowStore::EnsureRow(std::int32_t row) {
  while (Count() <= row) {
    StoredRow r;
    r.index = Count();
    r.storage = nextStorage_++;
    rows_.push_back(r);
  }
}

void RowStore::SetRowStatus(std::int32_t row, RowState status) {
  if (row < 0) return;
  EnsureRow(row);
  Row(row).state = status;
  // While tracking, rowCount only grows, so rows with no cells still count.
  if (tracking) rowCount = std::max(rowCount, row + 1);
}

void RowStore::DeleteRow(std::int32_t row) {
  if (!HasRow(row)) return;
  // The row's cells stay in storage until Clear; nothing can reach them any more.
  rows_.erase(rows_.begin() + row);
}

// The new arena frees every string, and reset storage numbers are only safe because all columns
// are dropped with it.
void RowStore::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  columns_.clear();
  text_ = std::make_unique<TextArena>();
  formatIndexes_.clear();
  nextStorage_ = 0;
  lastColumn = lastRow = colCount = rowCount = 0;
}

RowStore::Slot RowStore::LoadSlot(std::int32_t column, std::int32_t row) const {
  // `row` is the current position, which can differ from creation order after sorting. A missing
  // row, column or column object gives an empty slot.
  if (!HasRow(row) || column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return {};
  const Column* c = columns_[static_cast<std::size_t>(column)].get();
  return c ? c->Load(Row(row).storage) : Slot{};
}

Variant RowStore::SlotValue(const Slot& slot) const {
  if (slot.tag == 0) return Variant::Null();
  const VariantKind kind = TagKind(slot.tag);
  if (kind == VariantKind::String) return Variant::String(text_->Get(slot.payload));
  return Variant::FromPayload(kind, slot.payload);
}

std::string_view RowStore::SlotBytes(const Slot& slot) const {
  if (slot.tag == 0 || TagKind(slot.tag) != VariantKind::String) return {};
  return text_->Get(slot.payload);
}

bool RowStore::HasCell(std::int32_t column, std::int32_t row) const { return LoadSlot(column, row).tag != 0; }

std::optional<Cell> RowStore::GetCell(std::int32_t column, std::int32_t row) const {
  const Slot slot = LoadSlot(column, row);
  if (slot.tag == 0) return std::nullopt;
  Cell cell;
  cell.value = SlotValue(slot);
  cell.alignment = TagAlignment(slot.tag);
  cell.kind = TagCellType(slot.tag);
  // The map is searched only when some cell has a non-zero format index; otherwise the Cell
  // default stays.
  if (!formatIndexes_.empty()) {
    const auto it = formatIndexes_.find(FormatKey(Row(row).storage, column));
    if (it != formatIndexes_.end()) cell.formatIndex = it->second;
  }
  return cell;
}

Variant RowStore::GetCellValue(std::int32_t column, std::int32_t row) const { return SlotValue(LoadSlot(column, row)); }

std::string_view RowStore::GetCellBytes(std::int32_t column, std::int32_t row) const {
  return SlotBytes(LoadSlot(column, row));
}

void RowStore::SetCell(std::int32_t column, std::int32_t row, CellKind cellType, std::int32_t formatIndex,
                       CellAlignment alignment, const Variant& value) {
  // Writing Null or Empty leaves any existing cell in place rather than clearing it.
  if (column < 0 || row < 0 || value.IsNullOrEmpty()) return;
  EnsureRow(row);
  if (static_cast<std::size_t>(column) >= columns_.size()) columns_.resize(static_cast<std::size_t>(column) + 1);
  auto& c = columns_[static_cast<std::size_t>(column)];
  if (!c) c = std::make_unique<Column>();

  const std::uint32_t storage = Row(row).storage;
  Slot slot;
  slot.tag = MakeTag(value.Kind(), cellType, alignment);
  // Each string write adds new arena bytes, and the bytes of an overwritten string stay until
  // Clear.
  slot.payload = value.Kind() == VariantKind::String ? text_->Add(value.AsString()) : value.PayloadBits();
  c->Store(storage, slot);

  // An index of zero erases any earlier entry, so a rewritten cell does not keep a stale format.
  if (formatIndex != 0) {
    formatIndexes_[FormatKey(storage, column)] = formatIndex;
  } else if (!formatIndexes_.empty()) {
    formatIndexes_.erase(FormatKey(storage, column));
  }

  if (tracking) {
    colCount = std::max(colCount, column + 1);
    rowCount = std::max(rowCount, row + 1);
  }
}

int RowStore::CompareSlots(const Slot& a, const Slot& b) const {
  // Missing cells order before present ones, and two missing cells are equal.
  if (a.tag == 0 || b.tag == 0) return (a.tag == 0) == (b.tag == 0) ? 0 : (a.tag == 0 ? -1 : 1);
  const bool aText = TagKind(a.tag) == VariantKind::String;
  const bool bText = TagKind(b.tag) == VariantKind::String;
  if (aText && bText) {
    const int c = text_->Get(a.payload).compare(text_->Get(b.payload));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Any string orders after any non-string. Strings compare by their bytes, with the result
  // reduced to -1, 0 or 1.
  if (aText != bText) return aText ? 1 : -1;
  return CompareVariants(Variant::FromPayload(TagKind(a.tag), a.payload),
                         Variant::FromPayload(TagKind(b.tag), b.payload));
}

void RowStore::SortByColumn(std::int32_t column, bool descending) {
  if (column < 0 || static_cast<std::size_t>(column) >= columns_.size() ||
      !columns_[static_cast<std::size_t>(column)]) {
    // No row has a cell there: all rows compare equal.
    return;
  }
  const Column& c = *columns_[static_cast<std::size_t>(column)];
  // Slots are loaded through each row's storage number. In descending order the missing cells (-1)
  // move to the end.
  std::sort(rows_.begin(), rows_.end(), [&](const StoredRow& x, const StoredRow& y) {
    const int order = CompareSlots(c.Load(x.storage), c.Load(y.storage));
    return descending ? order > 0 : order < 0;
  });
}

// Restores creation order, because index is the row's position when EnsureRow made it.
void RowStore::SortByIndex() {
  std::sort(rows_.begin(), rows_.end(), [](const StoredRow& x, const StoredRow& y) { return x.index < y.index; });
}

std::size_t RowStore::MemoryUsage() const {
  // Capacities are counted, not sizes, so reserved but unused space is included.
  std::size_t n = rows_.capacity() * sizeof(StoredRow) + text_->MemoryUsage();
  for (const auto& c : columns_) n += c ? c->MemoryUsage() + sizeof(Column) : 0;
  return n;
}

}  // namespace tessaly
