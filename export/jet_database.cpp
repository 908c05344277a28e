/*
 * Writes rows into a Jet 4 database file, one fixed-size page at a time. Create lays out a new
 * file (header, the catalog's usage maps, its definition and one data page), while Open checks the
 * header and loads the catalog's entries into entries_. After SelectTable or CreateTable picks the
 * target, AppendRow fills dataBuffer_, and StoreLongValue places long values inline, on shared
 * "LVAL" pages or in page chains. New pages are marked in the map pages cached in usageMaps_ and
 * in usageMapRow_, which reach the file only in Finish, along with the row count and a new table's
 * catalog row. Abandon instead cuts the file back to originalPages_ pages.
 */
#include "export/jet_database.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "base/ascii_text.h"
#include "export/binary_bytes.h"
#include "export/code_page_output.h"
#include "export/jet_properties.h"

namespace tessaly {

namespace {

// The catalog's definition page, which ReadCatalog and AddCatalogRow look for by this number, and
// which Create builds as page 0 header, 1 maps, 2 definition, 3 data.
constexpr std::uint32_t kCatalogPage = 2;
// The "Tables" entry's id, and the ParentId of every catalog row CatalogRow writes.
constexpr std::uint32_t kTablesContainer = 0x0F000000;
constexpr std::int16_t kTableObject = 1;
// ReadCatalog treats any entry that shares a bit with these flags as a system object.
constexpr std::uint32_t kSystemFlags = 0x80000002;
constexpr std::size_t kMapRowSize = 64;
// A map page spends 4 header bytes, and each remaining bit stands for one page: a 4096-byte page
// covers (4096 - 4) * 8 = 32736 pages.
constexpr std::uint32_t kPagesPerMapPage = (kJetPageSize - 4) * 8;
constexpr std::size_t kInlineLongValue = 64;
// Each chained long-value row starts with a 4-byte link to the next page, so each chunk takes the
// rest of a maximal row.
constexpr std::size_t kLongChunk = kJetMaxRow - 4;
// The top bits of the 32-bit length carry the 0x80000000 and 0x40000000 form flags, so lengths
// must stay within the low 24 bits.
constexpr std::size_t kLargestLongValue = 0x00FFFFFF;  // the reference's length field

// replace with a count equal to value.size() overwrites in place, so the page keeps its length as
// long as at + value.size() stays inside it.
void Put(std::string& bytes, std::size_t at, const std::string& value) { bytes.replace(at, value.size(), value); }

// The little-endian bytes of value; for example, page number 2 as std::uint32_t gives the four
// bytes 02 00 00 00.
template <typename T>
std::string Bytes(T value) {
  std::string out;
  AppendLittleEndian(out, value);
  return out;
}

// RC4, with which Jet 4 masks 128 bytes of the header page under a fixed key.
std::string Rc4Mask(std::size_t length) {
  // The loop below is the key schedule, and the one after it produces the keystream. XORing with
  // the keystream once masks the bytes, and XORing again unmasks them.
  const std::array<unsigned char, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
  std::array<unsigned char, 256> s{};
  for (int i = 0; i < 256; ++i) s[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  for (std::size_t i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::string out;
  for (std::size_t n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out += static_cast<char>(s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

// Builds page 0. plain holds the 128 bytes that go at 0x18 onwards, so each field's offset is its
// page offset minus 0x18; the code page, for example, goes at 0x3C - 0x18 = 0x24.
std::string HeaderPage() {
  std::string page(kJetPageSize, '\0');
  page[1] = 0x01;
  Put(page, 4, std::string("Standard Jet DB", 16));
  page[0x14] = 0x01;  // Jet 4
  std::string plain(128, '\0');
  Put(plain, 0x3C - 0x18, Bytes(std::uint16_t{1252}));    // code page
  Put(plain, 0x6E - 0x18, Bytes(std::uint32_t{0x0409}));  // General sort order
  const std::string mask = Rc4Mask(plain.size());
  // Every byte not set above is zero, so the masked page carries the bare keystream there, which
  // is what Open checks at 0x3E.
  for (std::size_t i = 0; i < plain.size(); ++i) page[0x18 + i] = static_cast<char>(plain[i] ^ mask[i]);
  return page;
}

// A data page (or a long-value page, whose owner field reads "LVAL") without rows.
std::string RowPage(const std::string& owner) {
  // Both type bytes are 1. The owner (a table's definition page, or "LVAL") goes at 4, the row
  // count at 12 starts as zero, and the 2-byte free-space count at 2 is everything after the 14
  // header bytes.
  std::string page(kJetPageSize, '\0');
  page[0] = 0x01;
  page[1] = 0x01;
  Put(page, 4, owner);
  Put(page, 2, Bytes(static_cast<std::uint16_t>(kJetPageSize - 14)));
  return page;
}

// Adds the row below the page's lowest row; its number, or nothing when it does not fit.
std::optional<std::uint16_t> AddRow(std::string& page, const std::string& row) {
  // Rows are packed downward from the page end while the offset table grows upward from 14, so the
  // last slot holds the lowest row; its top bits are flags, hence the 0x1FFF mask.
  const std::uint16_t rows = ReadLittleEndian<std::uint16_t>(page, 12);
  const std::size_t lowest =
      rows == 0 ? kJetPageSize : ReadLittleEndian<std::uint16_t>(page, 14 + 2 * (rows - 1u)) & 0x1FFF;
  // Counts the slot the new row needs. On an empty 4096-byte page, a 100-byte row gives lowest
  // 4096, tableEnd 16, start 3996 and free space 3980.
  const std::size_t tableEnd = 14 + 2 * (rows + 1u);
  if (row.size() > lowest || lowest - row.size() < tableEnd) return std::nullopt;
  const std::size_t start = lowest - row.size();
  Put(page, start, row);
  Put(page, 14 + 2 * rows, Bytes(static_cast<std::uint16_t>(start)));
  Put(page, 12, Bytes(static_cast<std::uint16_t>(rows + 1)));
  Put(page, 2, Bytes(static_cast<std::uint16_t>(start - tableEnd)));
  // The old count is the new row's index.
  return rows;
}

// A 64-byte usage-map row whose form is in byte 0. In form 0, a 4-byte first page at 1 is followed
// by 59 bitmap bytes covering 472 pages. In form 1, bytes 1 onwards list up to 15 map-page numbers
// (see PagesOfMap).
std::string EmptyMap(std::uint8_t type) {
  std::string map(kMapRowSize, '\0');
  map[0] = static_cast<char>(type);
  return map;
}

std::vector<JetColumn> CatalogColumns() {
  const auto column = [](const char* name, JetType type, std::uint16_t length = 0) {
    JetColumn c;
    c.name = name;
    c.type = type;
    c.length = length;
    return c;
  };
  return LayOutJetColumns({column("Connect", JetType::Memo), column("Database", JetType::Memo),
                           column("DateCreate", JetType::DateTime), column("DateUpdate", JetType::DateTime),
                           column("Flags", JetType::Long), column("ForeignName", JetType::Text, 510),
                           column("Id", JetType::Long), column("Lv", JetType::Ole), column("LvExtra", JetType::Ole),
                           column("LvModule", JetType::Ole), column("LvProp", JetType::Ole),
                           column("Name", JetType::Text, 510), column("Owner", JetType::Binary, 255),
                           column("ParentId", JetType::Long), column("RmtInfoLong", JetType::Ole),
                           column("RmtInfoShort", JetType::Binary, 255), column("Type", JetType::Integer)});
}

std::size_t ColumnIndex(const std::vector<JetColumn>& columns, const char* name) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (EqualsIgnoringAsciiCase(columns[i].name, name)) return i;
  // Thrown when an opened file's catalog lacks a column that ReadCatalog or CatalogRow fills.
  throw JetFileError(std::string("The catalog of the file has no column \"") + name + "\".");
}

// Fills only these six columns and leaves the others empty. properties must already be a
// long-value reference from StoreLongValue, since it goes straight into LvProp.
std::string CatalogRow(const std::vector<JetColumn>& columns, const std::string& name, std::uint32_t id,
                       std::int16_t type, std::uint32_t flags, const std::optional<std::string>& properties) {
  JetRowValues values(columns.size());
  values[ColumnIndex(columns, "Id")] = Bytes(id);
  values[ColumnIndex(columns, "Name")] = AnsiToUtf16LE(name);
  values[ColumnIndex(columns, "Type")] = Bytes(type);
  values[ColumnIndex(columns, "Flags")] = Bytes(flags);
  values[ColumnIndex(columns, "ParentId")] = Bytes(kTablesContainer);
  values[ColumnIndex(columns, "LvProp")] = properties;
  return EncodeJetRow(columns, values);
}

std::string SystemError(const std::string& what, const std::string& path) {
  // errno is read here, so this must be called right after the failing call, before anything else
  // can change it.
  return what + " \"" + path + "\": " + std::strerror(errno);
}

}  // namespace

JetDatabase::JetDatabase(std::FILE* file, std::string path, std::uint32_t pages)
    : file_(file), path_(std::move(path)), pageCount_(pages), originalPages_(pages) {}

JetDatabase::~JetDatabase() {
  // Only closes the file; cutting it back is left to Abandon, and Finish sets file_ to null once
  // it has closed the file.
  if (file_ != nullptr) std::fclose(file_);
}

std::unique_ptr<JetDatabase> JetDatabase::Create(const std::string& path) {
  // The "x" flag makes fopen fail when the file already exists, so no existing file is
  // overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wxb+");
  if (file == nullptr) throw JetFileError(SystemError("Cannot create", path));
  std::unique_ptr<JetDatabase> db(new JetDatabase(file, path, 0));
  db->WritePage(db->NewPage(), HeaderPage());
  const std::uint32_t mapPage = db->NewPage();
  const std::uint32_t catalogPage = db->NewPage();
  const std::uint32_t catalogData = db->NewPage();
  // Page 1 holds the catalog's usage maps; the catalog's one data page is page 3.
  std::string maps = RowPage(std::string(4, '\0'));
  std::string used = EmptyMap(0);
  // The form-0 map's first page is zero, so page 3 is bit 3 of byte 5, giving 0x08.
  used[5 + catalogData / 8] = static_cast<char>(1 << (catalogData % 8));
  // Row 0 becomes the used-pages map and row 1 the free-pages map, matching the pointers set just
  // below.
  AddRow(maps, used);
  AddRow(maps, EmptyMap(0));
  db->WritePage(mapPage, maps);
  db->catalog_.system = true;
  db->catalog_.columns = CatalogColumns();
  // A page-row pointer holds the page above the low byte and the row index in it: page 1, row 1 is
  // 0x101.
  db->catalog_.usedPagesRow = mapPage << 8;
  db->catalog_.freePagesRow = mapPage << 8 | 1;
  std::string rows = RowPage(Bytes(catalogPage));
  AddRow(rows, CatalogRow(db->catalog_.columns, "Tables", kTablesContainer, 3, 0, std::nullopt));
  AddRow(rows, CatalogRow(db->catalog_.columns, "MSysObjects", catalogPage, kTableObject, kSystemFlags, std::nullopt));
  db->catalog_.rowCount = 2;
  db->WritePage(catalogData, rows);
  // The catalog's definition fits on the single page it is given, so only the first page is
  // written.
  db->WritePage(catalogPage, JetTableDefinitionPages(EncodeJetTableDefinition(db->catalog_), {catalogPage}).front());
  // Mirrors the two rows just written, so a created file needs no ReadCatalog.
  db->entries_ = {{"Tables", static_cast<std::int32_t>(kTablesContainer), 3},
                  {"MSysObjects", static_cast<std::int32_t>(catalogPage), kTableObject}};
  return db;
}

std::unique_ptr<JetDatabase> JetDatabase::Open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) throw JetFileError(SystemError("Cannot open the Access file", path + "\" for writing:"));
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::unique_ptr<JetDatabase> db(new JetDatabase(file, path, static_cast<std::uint32_t>(size / kJetPageSize)));
  // A file shorter than one page is not read, so it gets the "no database" message below rather
  // than a damage message from ReadPage.
  const std::string header = size >= static_cast<long>(kJetPageSize) ? db->ReadPage(0) : std::string();
  if (header.size() != kJetPageSize || header[0] != 0 || header.compare(4, 15, "Standard Jet DB") != 0 ||
      size % static_cast<long>(kJetPageSize) != 0)
    throw JetFileError("\"" + path + "\" is no Access database.");
  if (header[0x14] != 0x01)
    throw JetFileError("\"" + path + "\" is an Access database of another version than Access 2000 (Jet 4).");
  const std::string mask = Rc4Mask(128);
  // An unencrypted header holds zeros in this field under the mask, so its bytes equal the
  // keystream at the same place; any other value is taken as encryption.
  if (ReadLittleEndian<std::uint32_t>(header, 0x3E) != ReadLittleEndian<std::uint32_t>(mask, 0x3E - 0x18))
    throw JetFileError("\"" + path + "\" is an encrypted Access database.");
  db->ReadCatalog();
  return db;
}

void JetDatabase::WritePage(std::uint32_t page, const std::string& bytes) {
  // bytes must be a whole page: exactly kJetPageSize bytes are written at page * kJetPageSize.
  if (std::fseek(file_, static_cast<long>(page) * static_cast<long>(kJetPageSize), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, kJetPageSize, file_) != kJetPageSize)
    throw JetFileError(SystemError("Cannot write", path_));
}

std::string JetDatabase::ReadPage(std::uint32_t page) {
  std::string bytes(kJetPageSize, '\0');
  if (std::fseek(file_, static_cast<long>(page) * static_cast<long>(kJetPageSize), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, kJetPageSize, file_) != kJetPageSize)
    throw JetFileError("\"" + path_ + "\" is damaged: page " + std::to_string(page) + " cannot be read.");
  return bytes;
}

std::string JetDatabase::ReadRow(std::uint32_t pageRow) {
  // pageRow 0x0301, for example, reads page 3, row 1.
  const std::string page = ReadPage(pageRow >> 8);
  const std::uint32_t row = pageRow & 0xFF;
  if (row >= ReadLittleEndian<std::uint16_t>(page, 12))
    throw JetFileError("\"" + path_ + "\" is damaged: a row pointer leads nowhere.");
  const std::size_t start = ReadLittleEndian<std::uint16_t>(page, 14 + 2 * row) & 0x1FFF;
  // Rows lie downward, so a row ends where the row before it starts, and row 0 ends at the page
  // end.
  const std::size_t end = row == 0 ? kJetPageSize : ReadLittleEndian<std::uint16_t>(page, 14 + 2 * (row - 1)) & 0x1FFF;
  if (start > end || end > kJetPageSize)
    throw JetFileError("\"" + path_ + "\" is damaged: a row lies outside its page.");
  return page.substr(start, end - start);
}

void JetDatabase::RewriteRow(std::uint32_t pageRow, const std::string& bytes) {
  std::string page = ReadPage(pageRow >> 8);
  const std::uint32_t row = pageRow & 0xFF;
  // The bytes overwrite the row from its start without moving anything, so they must not be longer
  // than the row, or they run into the row stored above it. Usage maps keep their size, which
  // meets this.
  const std::size_t start = ReadLittleEndian<std::uint16_t>(page, 14 + 2 * row) & 0x1FFF;
  Put(page, start, bytes);
  WritePage(pageRow >> 8, page);
}

std::vector<std::uint32_t> JetDatabase::PagesOfMap(const std::string& map) {
  std::vector<std::uint32_t> pages;
  if (map.size() < 5) return pages;
  // Form 0: pages start at the stored first page, with one bit each. For example, first page 0
  // with byte 5 equal to 0x08 yields page 3.
  if (map[0] == 0) {
    const std::uint32_t first = ReadLittleEndian<std::uint32_t>(map, 1);
    for (std::size_t bit = 0; bit < (map.size() - 5) * 8; ++bit)
      if (map[5 + bit / 8] >> (bit % 8) & 1) pages.push_back(first + static_cast<std::uint32_t>(bit));
    return pages;
  }
  // Any other form byte is read as a list of map pages. Entry index covers pages from index *
  // kPagesPerMapPage, and zero entries are skipped.
  for (std::size_t index = 0; 1 + 4 * index + 4 <= map.size(); ++index) {
    const std::uint32_t mapPage = ReadLittleEndian<std::uint32_t>(map, 1 + 4 * index);
    if (mapPage == 0) continue;
    const std::string bits = ReadPage(mapPage);
    for (std::uint32_t bit = 0; bit < kPagesPerMapPage; ++bit)
      if (bits[4 + bit / 8] >> (bit % 8) & 1)
        pages.push_back(static_cast<std::uint32_t>(index) * kPagesPerMapPage + bit);
  }
  return pages;
}

namespace {

// A table definition's bytes, following its pages' links.
std::string DefinitionStream(const std::function<std::string(std::uint32_t)>& read, std::uint32_t first) {
  std::string stream = read(first);
  std::uint32_t next = ReadLittleEndian<std::uint32_t>(stream, 4);
  for (int guard = 0; next != 0 && guard < 64; ++guard) {
    const std::string page = read(next);
    stream += page.substr(8);
    next = ReadLittleEndian<std::uint32_t>(page, 4);
  }
  return stream;
}

}  // namespace

void JetDatabase::ReadCatalog() {
  const auto read = [this](std::uint32_t page) { return ReadPage(page); };
  const auto catalog = DecodeJetTableDefinition(DefinitionStream(read, kCatalogPage));
  if (!catalog) throw JetFileError("\"" + path_ + "\" is damaged: its catalog cannot be read.");
  catalog_ = *catalog;
  const std::size_t id = ColumnIndex(catalog_.columns, "Id");
  const std::size_t name = ColumnIndex(catalog_.columns, "Name");
  const std::size_t type = ColumnIndex(catalog_.columns, "Type");
  const std::size_t flags = ColumnIndex(catalog_.columns, "Flags");
  // Walks every page the catalog's used map lists, keeping only data pages whose owner is the
  // catalog.
  for (const std::uint32_t pageNumber : PagesOfMap(ReadRow(catalog_.usedPagesRow))) {
    const std::string page = ReadPage(pageNumber);
    if (page[0] != 0x01 || ReadLittleEndian<std::uint32_t>(page, 4) != kCatalogPage) continue;
    for (std::uint16_t row = 0; row < ReadLittleEndian<std::uint16_t>(page, 12); ++row) {
      const std::uint16_t offset = ReadLittleEndian<std::uint16_t>(page, 14 + 2 * row);
      if (offset & 0xC000) continue;  // deleted or moved
      // A row ends where the previous row starts; bits 0xC000 of offset are already known to be
      // clear.
      const std::size_t end =
          row == 0 ? kJetPageSize : ReadLittleEndian<std::uint16_t>(page, 14 + 2 * (row - 1)) & 0x1FFF;
      const auto values = DecodeJetRow(catalog_.columns, page.substr(offset, end - offset));
      // Rows that fail to decode or lack an id, name or type are skipped; a missing Flags value
      // counts as 0.
      if (!values || !(*values)[id] || !(*values)[name] || !(*values)[type]) continue;
      CatalogEntry entry;
      entry.name = JetTextToAnsi(*(*values)[name]);
      entry.id = static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(*(*values)[id], 0));
      entry.type = static_cast<std::int16_t>(ReadLittleEndian<std::uint16_t>(*(*values)[type], 0));
      const std::uint32_t entryFlags = (*values)[flags] ? ReadLittleEndian<std::uint32_t>(*(*values)[flags], 0) : 0;
      if (entryFlags & kSystemFlags) entry.type = 0;  // a system table is no export target
      entries_.push_back(entry);
    }
  }
}

bool JetDatabase::SelectTable(const std::string& name) {
  // Matches names without regard to ASCII case, and only among entries of table type. It returns
  // false without touching any state when there is no match.
  const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const CatalogEntry& e) {
    return e.type == kTableObject && EqualsIgnoringAsciiCase(e.name, name);
  });
  if (entry == entries_.end()) return false;
  // The low 24 bits of a table's id are its definition page.
  tablePage_ = static_cast<std::uint32_t>(entry->id) & 0x00FFFFFF;
  const auto read = [this](std::uint32_t page) { return ReadPage(page); };
  const auto table = DecodeJetTableDefinition(DefinitionStream(read, tablePage_));
  if (!table) throw JetFileError("\"" + path_ + "\" is damaged: table \"" + name + "\" cannot be read.");
  // Indexes are refused because appended rows would not be entered in them.
  if (table->indexCount != 0)
    throw JetFileError("Table \"" + name + "\" of \"" + path_ +
                       "\" has indexes, which this program cannot keep up to date; nothing was written.");
  table_ = *table;
  // Kept in memory, so MarkUsed can add map pages; Finish writes it back over the same row.
  usageMapRow_ = ReadRow(table_.usedPagesRow);
  if (usageMapRow_.empty() || usageMapRow_[0] != 0x01)
    throw JetFileError("Table \"" + name + "\" of \"" + path_ +
                       "\" lists its pages in a form this program does not extend; nothing was written.");
  // Appends always go to a freshly allocated page, and existing data pages are left as they are.
  StartDataPage();
  return true;
}

std::uint32_t JetDatabase::AddRowSomewhere(const std::string& row, std::uint32_t tablePage) {
  // Only pages this export added are changed before Finish, so cutting the file back
  // restores it.
  for (std::uint32_t page = std::max<std::uint32_t>(originalPages_, 1); page < pageCount_; ++page) {
    if (page == dataPage_ || page == longPage_) continue;
    std::string bytes = ReadPage(page);
    if (bytes[0] != 0x01 || ReadLittleEndian<std::uint32_t>(bytes, 4) != tablePage) continue;
    if (const auto at = AddRow(bytes, row)) {
      WritePage(page, bytes);
      return page << 8 | *at;
    }
  }
  const std::uint32_t page = NewPage();
  std::string bytes = RowPage(Bytes(tablePage));
  const auto at = AddRow(bytes, row);
  WritePage(page, bytes);
  // An empty page always takes these 64-byte map rows, so at is set.
  return page << 8 | *at;
}

void JetDatabase::CreateTable(const std::string& name, std::vector<JetColumn> columns) {
  // Checked first because Finish will add a row to the catalog.
  if (catalog_.indexCount != 0)
    throw JetFileError("The catalog of \"" + path_ +
                       "\" has indexes, which this program cannot keep up to date; no table can be added to it.");
  table_ = JetTableDefinition();
  table_.columns = LayOutJetColumns(std::move(columns));
  // Owner 0 ties these map rows to no table; their pointers must exist before the definition is
  // encoded.
  table_.usedPagesRow = AddRowSomewhere(EmptyMap(1), 0);
  table_.freePagesRow = AddRowSomewhere(EmptyMap(0), 0);
  usageMapRow_ = EmptyMap(1);
  const std::string stream = EncodeJetTableDefinition(table_);
  std::vector<std::uint32_t> pages;
  for (std::size_t i = 0; i < JetTableDefinitionPageCount(stream); ++i) pages.push_back(NewPage());
  // The first definition page becomes the table's id, and the new data pages' owner.
  tablePage_ = pages.front();
  const std::vector<std::string> bytes = JetTableDefinitionPages(stream, pages);
  for (std::size_t i = 0; i < pages.size(); ++i) WritePage(pages[i], bytes[i]);
  // The catalog row waits for Finish, so Abandon's truncation leaves no trace of the table.
  newTableName_ = name;
  newTableProperties_ = BooleanProperties(table_.columns);
  StartDataPage();
}

void JetDatabase::StartDataPage() {
  // The page is allocated and marked used at once; its rows stay in dataBuffer_ until
  // FlushDataPage.
  dataPage_ = NewPage();
  dataBuffer_ = RowPage(Bytes(tablePage_));
  MarkUsed(dataPage_);
}

void JetDatabase::FlushDataPage() {
  if (!dataBuffer_.empty()) WritePage(dataPage_, dataBuffer_);
}

void JetDatabase::MarkUsed(std::uint32_t page) {
  // With 32736 pages per map page, for example, page 40000 is bit 7264 of map page index 1.
  const std::uint32_t index = page / kPagesPerMapPage;
  // The 64-byte form-1 row lists at most 15 map pages; an index beyond that has nowhere to go.
  if (1 + 4 * (index + 1) > usageMapRow_.size())
    throw JetFileError("The Access file would grow beyond the 2 GB that Access opens.");
  auto found = usageMaps_.find(index);
  // Each map page is read or created once and then cached in usageMaps_ until Finish writes it.
  if (found == usageMaps_.end()) {
    std::uint32_t mapPage = ReadLittleEndian<std::uint32_t>(usageMapRow_, 1 + 4 * index);
    std::string bits;
    if (mapPage != 0) {
      bits = ReadPage(mapPage);
    } else {
      mapPage = NewPage();
      bits = std::string(kJetPageSize, '\0');
      bits[0] = 0x05;
      bits[1] = 0x01;
      Put(usageMapRow_, 1 + 4 * index, Bytes(mapPage));
    }
    found = usageMaps_.emplace(index, std::make_pair(mapPage, bits)).first;
  }
  const std::uint32_t bit = page % kPagesPerMapPage;
  std::string& bits = found->second.second;
  bits[4 + bit / 8] = static_cast<char>(bits[4 + bit / 8] | (1 << (bit % 8)));
}

// Returns a 12-byte reference of length with form flags, a page-row pointer and 4 zero bytes. A
// 100-byte value, for example, gets 0x40000064 followed by its LVAL row pointer.
std::string JetDatabase::StoreLongValue(const std::string& bytes) {
  std::string reference;
  if (bytes.size() <= kInlineLongValue) {
    AppendLittleEndian(reference, static_cast<std::uint32_t>(bytes.size()) | 0x80000000u);
    reference.append(8, '\0');
    // Inline form: the value follows the reference directly.
    return reference + bytes;
  }
  if (bytes.size() > kLargestLongValue)
    throw JetFileError("a value of " + std::to_string(bytes.size()) + " bytes is longer than the " +
                       std::to_string(kLargestLongValue) + " this program stores in a field");
  const auto newLongPage = [this] {
    // Flushes the full page before starting the next, since only one long-value page is buffered
    // at a time.
    if (!longBuffer_.empty()) WritePage(longPage_, longBuffer_);
    longPage_ = NewPage();
    longBuffer_ = RowPage("LVAL");
  };
  if (bytes.size() <= kJetMaxRow) {
    if (longBuffer_.empty()) newLongPage();
    auto at = AddRow(longBuffer_, bytes);
    if (!at) {
      newLongPage();
      at = AddRow(longBuffer_, bytes);
    }
    AppendLittleEndian(reference, static_cast<std::uint32_t>(bytes.size()) | 0x40000000u);
    AppendLittleEndian(reference, longPage_ << 8 | *at);
    AppendLittleEndian(reference, std::uint32_t{0});
    return reference;
  }
  // Longer values: a chain of pages, each row starting with the link to the next.
  const std::size_t chunks = (bytes.size() + kLongChunk - 1) / kLongChunk;
  std::vector<std::uint32_t> pages;
  for (std::size_t i = 0; i < chunks; ++i) pages.push_back(NewPage());
  for (std::size_t i = 0; i < chunks; ++i) {
    std::string page = RowPage("LVAL");
    const std::uint32_t next = i + 1 < chunks ? pages[i + 1] << 8 : 0;
    AddRow(page, Bytes(next) + bytes.substr(i * kLongChunk, kLongChunk));
    WritePage(pages[i], page);
  }
  AppendLittleEndian(reference, static_cast<std::uint32_t>(bytes.size()));
  AppendLittleEndian(reference, pages.front() << 8);
  AppendLittleEndian(reference, std::uint32_t{0});
  return reference;
}

void JetDatabase::AppendRow(const JetRowValues& values) {
  const std::string row = EncodeJetRow(table_.columns, values);
  // Checked before buffering, which guarantees that the retry on a fresh page below fits.
  if (row.size() > kJetMaxRow)
    throw JetFileError("the record takes " + std::to_string(row.size()) + " bytes, more than the " +
                       std::to_string(kJetMaxRow) + " an Access page holds");
  if (!AddRow(dataBuffer_, row)) {
    FlushDataPage();
    StartDataPage();
    AddRow(dataBuffer_, row);
  }
  // Added to the stored row count in Finish.
  ++rowsAdded_;
}

void JetDatabase::Finish() {
  // The order matters: page contents go first, then the map pages and the usage-map row that list
  // them, then the row count, and the new table's catalog row last.
  FlushDataPage();
  if (!longBuffer_.empty()) WritePage(longPage_, longBuffer_);
  for (const auto& [index, map] : usageMaps_) WritePage(map.first, map.second);
  RewriteRow(table_.usedPagesRow, usageMapRow_);
  std::string first = ReadPage(tablePage_);
  // Offset 16 of a definition page holds the table's row count.
  Put(first, 16, Bytes(ReadLittleEndian<std::uint32_t>(first, 16) + rowsAdded_));
  WritePage(tablePage_, first);
  if (!newTableName_.empty()) {
    // Storing the properties may add a row to longBuffer_, so the buffer is written again before
    // the catalog row points into it.
    const std::string properties = newTableProperties_.empty() ? std::string() : StoreLongValue(newTableProperties_);
    if (!longBuffer_.empty()) WritePage(longPage_, longBuffer_);
    const std::string row = CatalogRow(catalog_.columns, newTableName_, tablePage_, kTableObject, 0,
                                       properties.empty() ? std::nullopt : std::optional<std::string>(properties));
    AddCatalogRow(row);
  }
  if (std::fflush(file_) != 0 || std::fclose(file_) != 0) {
    // Nulled on both paths so that neither the destructor nor Abandon closes the file twice;
    // finished_ is set only on success.
    file_ = nullptr;
    throw JetFileError(SystemError("Cannot write", path_));
  }
  file_ = nullptr;
  finished_ = true;
}

void JetDatabase::AddCatalogRow(const std::string& row) {
  // The catalog's own used map must be form 0 (a first page plus a bitmap) for the new-page case
  // below.
  std::string map = ReadRow(catalog_.usedPagesRow);
  for (const std::uint32_t pageNumber : PagesOfMap(map)) {
    std::string page = ReadPage(pageNumber);
    if (page[0] != 0x01 || ReadLittleEndian<std::uint32_t>(page, 4) != kCatalogPage) continue;
    if (AddRow(page, row)) {
      WritePage(pageNumber, page);
      return BumpCatalogCount();
    }
  }
  // A new catalog page, which the catalog's own map (of pages near the start) must reach.
  const std::uint32_t pageNumber = NewPage();
  // The new page must fall inside the bitmap: with first page 0 and 59 bitmap bytes, only pages 0
  // to 471 fit.
  if (map[0] != 0 || pageNumber < ReadLittleEndian<std::uint32_t>(map, 1) ||
      pageNumber - ReadLittleEndian<std::uint32_t>(map, 1) >= (map.size() - 5) * 8)
    throw JetFileError("The catalog of \"" + path_ + "\" is full; no table can be added to it.");
  const std::uint32_t bit = pageNumber - ReadLittleEndian<std::uint32_t>(map, 1);
  map[5 + bit / 8] = static_cast<char>(map[5 + bit / 8] | (1 << (bit % 8)));
  std::string page = RowPage(Bytes(kCatalogPage));
  AddRow(page, row);
  WritePage(pageNumber, page);
  RewriteRow(catalog_.usedPagesRow, map);
  BumpCatalogCount();
}

void JetDatabase::BumpCatalogCount() {
  // Raises the catalog's row count at offset 16 of its definition page by one.
  std::string page = ReadPage(kCatalogPage);
  Put(page, 16, Bytes(ReadLittleEndian<std::uint32_t>(page, 16) + 1));
  WritePage(kCatalogPage, page);
}

void JetDatabase::Abandon() noexcept {
  if (file_ == nullptr || finished_) return;
  // A file from Create has originalPages_ of 0, so this empties it; an opened file loses only the
  // pages appended after it was opened.
  if (::ftruncate(::fileno(file_), static_cast<off_t>(originalPages_) * static_cast<off_t>(kJetPageSize)) != 0) {
    // The pages added stay unreferenced: the tables read as before.
  }
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace tessaly
