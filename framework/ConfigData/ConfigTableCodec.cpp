/*
 * Turns the three config table classes into bytes and back. An asset holds a magic, a format
 * version, the table's class name with its length, a row count and then the rows, with all numbers
 * little-endian. Writer and Reader are both passed to the same VisitFields, so one list of fields
 * per row type fixes the order for both directions. When decoding, the class name picks the table
 * type, and each read is checked against the bytes left, so malformed input ends in a
 * FormatException.
 */
#include "framework/ConfigData/ConfigTableCodec.hpp"

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Core {

namespace {

using namespace CorvidExcelDataClass;

constexpr char kMagic[4] = {'C', 'V', 'T', 'B'};

// ---- the schema: every field of a row, in declaration order ----

template <class Row, class Visit>
requires std::is_same_v<std::remove_const_t<Row>, Sheet1Item> ||
    std::is_same_v<std::remove_const_t<Row>, Sheet2Item>
void VisitFields(Row& row, Visit&& visit) {
  // This order is the byte layout. Adding, removing or moving a field makes existing assets
  // unreadable or misread, so it calls for a new kConfigTableFormatVersion.
  visit(row.id);
  visit(row.name);
  visit(row.price);
  visit(row.fddfd);
  visit(row.aaasd);
  visit(row.dfdfd);
  visit(row.gggaa);
}

template <class Row, class Visit>
requires std::is_same_v<std::remove_const_t<Row>, LocalizedStringsItem>
void VisitFields(Row& row, Visit&& visit) {
  visit(row.id);
  visit(row.TextID);
  visit(row.ChineseSimplified);
  visit(row.English);
}

// Left undefined on purpose of the lookup: a table type without a specialization below fails to
// compile in Encode and Decode.
template <class Table>
struct TableSchema;
template <>
struct TableSchema<Sheet1> {
  using Row = Sheet1Item;
  // The tag is stored in the asset and compared when decoding, so changing it makes existing
  // assets unknown. At 43 characters it puts the row count at byte 4 + 2 + 2 + 43 = 51.
  static constexpr std::string_view tag = "CorvidFramework.CorvidExcelDataClass.Sheet1";
};
template <>
struct TableSchema<Sheet2> {
  using Row = Sheet2Item;
  static constexpr std::string_view tag = "CorvidFramework.CorvidExcelDataClass.Sheet2";
};
template <>
struct TableSchema<LocalizedStrings> {
  using Row = LocalizedStringsItem;
  static constexpr std::string_view tag = "CorvidFramework.CorvidExcelDataClass.LocalizedStrings";
};

// The fewest bytes one value of the type takes: what a count is checked against.
template <class T>
constexpr std::size_t kMinBytes = 4;  // int32, float32, and the length or count of a text or array

// ---- writing ----

class Writer {
 public:
  std::vector<std::uint8_t> bytes;

  void U16(std::uint16_t value) { Little(value, 2); }
  void U32(std::uint32_t value) { Little(value, 4); }
  void Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  void Count(std::size_t count) {
    // Refused because the cast would wrap: 4294967296 elements would be written as 0.
    if (count > UINT32_MAX) throw alder::FormatException("Config table too large to encode.");
    U32(static_cast<std::uint32_t>(count));
  }

  void operator()(int value) { U32(static_cast<std::uint32_t>(value)); }
  // The bit pattern is stored, so the value comes back exactly: 1.0f is 0x3F800000, written as 00
  // 00 80 3F.
  void operator()(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
  // Length first and no terminator: "ab" becomes 02 00 00 00 61 62.
  void operator()(const std::string& value) {
    Count(value.size());
    Raw(value.data(), value.size());
  }
  template <class T>
  void operator()(const std::vector<T>& values) {
    Count(values.size());
    for (const T& value : values) (*this)(value);
  }

 private:
  // Shifting, rather than copying memory, gives the same bytes on any host: 0x0102 with size 2 is
  // written as 02 01.
  void Little(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
};

template <class Table>
std::vector<std::uint8_t> Encode(const Table& table) {
  using Schema = TableSchema<Table>;
  Writer writer;
  writer.Raw(kMagic, sizeof kMagic);
  writer.U16(kConfigTableFormatVersion);
  writer.U16(static_cast<std::uint16_t>(Schema::tag.size()));
  writer.Raw(Schema::tag.data(), Schema::tag.size());
  // The count stands before the rows and must match what is written, so null rows are left out of
  // both: three entries with one null give a count of 2.
  std::size_t rows = 0;
  for (const auto& [id, row] : table.Dict)
    if (row) ++rows;
  writer.Count(rows);
  for (const auto& [id, row] : table.Dict) {
    // The key is the row's id by construction; a null row has nothing to write.
    if (row) VisitFields(*row, writer);
  }
  // A member is not moved by a plain return, so std::move saves copying the whole buffer.
  return std::move(writer.bytes);
}

// ---- reading ----

class Reader {
 public:
  // Only views the bytes, which must outlive the reader.
  explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

  std::size_t remaining() const { return _bytes.size() - _at; }
  std::size_t offset() const { return _at; }

  // Every read goes through here. The check comes before _at moves, so _at never passes the end
  // and remaining() cannot wrap below zero.
  const std::uint8_t* Take(std::size_t size) {
    if (size > remaining())
      throw alder::FormatException("Config table asset is truncated: " + std::to_string(size) +
                                   " bytes needed at byte " + std::to_string(_at) + ", " +
                                   std::to_string(remaining()) + " left.");
    const std::uint8_t* p = _bytes.data() + _at;
    _at += size;
    return p;
  }
  std::uint16_t U16() {
    const std::uint8_t* p = Take(2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  std::uint32_t U32() {
    const std::uint8_t* p = Take(4);
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
    // would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  // A count of elements of at least `each` bytes, refused before anything is allocated for it
  // when the bytes left cannot hold that many.
  std::size_t Count(std::size_t each) {
    const std::size_t at = _at;
    const std::uint32_t count = U32();
    // The product is taken in 64 bits: in 32 bits a count of 0x40000000 times 4 would wrap to 0
    // and pass.
    if (static_cast<std::uint64_t>(count) * each > remaining())
      throw alder::FormatException("Config table asset claims " + std::to_string(count) +
                                   " elements at byte " + std::to_string(at) + " but only " +
                                   std::to_string(remaining()) + " bytes remain.");
    return count;
  }

  void operator()(int& value) { value = static_cast<int>(U32()); }
  void operator()(float& value) { value = std::bit_cast<float>(U32()); }
  void operator()(std::string& value) {
    const std::size_t size = Count(1);
    const std::uint8_t* p = Take(size);
    value.assign(reinterpret_cast<const char*>(p), size);
  }
  template <class T>
  void operator()(std::vector<T>& values) {
    // With 10 bytes left a count of 3 is refused, as 3 * 4 = 12, so resize never runs on an
    // impossible count.
    values.resize(Count(kMinBytes<T>));
    for (T& value : values) (*this)(value);
  }

 private:
  std::span<const std::uint8_t> _bytes;
  std::size_t _at = 0;
};

// Adds up the minimum over a default row, whose values are not used: seven fields give 28 bytes,
// and the four of LocalizedStringsItem give 16.
template <class Row>
constexpr std::size_t MinRowBytes() {
  std::size_t total = 0;
  Row row{};
  VisitFields(row,
              [&](const auto& field) { total += kMinBytes<std::remove_cvref_t<decltype(field)>>; });
  return total;
}

template <class Table>
std::any Decode(Reader& reader) {
  using Row = typename TableSchema<Table>::Row;
  auto table = std::make_shared<Table>();
  const std::size_t rows = reader.Count(MinRowBytes<Row>());
  for (std::size_t i = 0; i < rows; ++i) {
    auto row = std::make_shared<Row>();
    VisitFields(*row, reader);
    // The key comes from the row just read. A repeated id throws instead of silently dropping the
    // later row.
    if (!table->Dict.emplace(row->id, row).second)
      throw alder::FormatException("Config table asset repeats id " + std::to_string(row->id) +
                                   ".");
  }
  // The std::any holds a std::shared_ptr<Table>, so a caller must cast to that type and not to the
  // table itself.
  return table;
}

}  // namespace

std::vector<std::uint8_t> EncodeConfigTable(const Sheet1& table) { return Encode(table); }
std::vector<std::uint8_t> EncodeConfigTable(const Sheet2& table) { return Encode(table); }
std::vector<std::uint8_t> EncodeConfigTable(const LocalizedStrings& table) { return Encode(table); }

std::any DecodeConfigTable(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  // The size is tested first, so memcmp never reads past a short or empty input.
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw alder::FormatException("Not a config table asset (no \"CVTB\" magic).");
  reader.Take(sizeof kMagic);
  const std::uint16_t version = reader.U16();
  // Checked before anything further is read, because the rest of the layout depends on the
  // version.
  if (version != kConfigTableFormatVersion)
    throw alder::FormatException("Config table asset has format version " +
                                 std::to_string(version) + "; this build reads version " +
                                 std::to_string(kConfigTableFormatVersion) + ".");
  const std::uint16_t tagSize = reader.U16();
  const std::uint8_t* tagBytes = reader.Take(tagSize);
  const std::string_view tag(reinterpret_cast<const char*>(tagBytes), tagSize);

  std::any table;
  if (tag == TableSchema<Sheet1>::tag) {
    table = Decode<Sheet1>(reader);
  } else if (tag == TableSchema<Sheet2>::tag) {
    table = Decode<Sheet2>(reader);
  } else if (tag == TableSchema<LocalizedStrings>::tag) {
    table = Decode<LocalizedStrings>(reader);
  } else {
    throw alder::FormatException("Config table asset names an unknown table class '" +
                                 std::string(tag) + "'.");
  }
  // Leftover bytes mean that the row count or the field list does not match the data, so the table
  // is rejected even though every row was read.
  if (reader.remaining() != 0)
    throw alder::FormatException("Config table asset has " + std::to_string(reader.remaining()) +
                                 " bytes after its last row.");
  return table;
}

}  // namespace CorvidFramework::Core
