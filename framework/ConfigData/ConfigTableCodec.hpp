#pragma once
// The byte form of a config-table asset. The schema is fixed in code, one per generated table
// class; the bytes only say which of those classes they hold, so no asset can make the reader
// build anything else.
//
//   "CVTB"                      magic
//   u16  format version         (kConfigTableFormatVersion)
//   u16  tag length, tag        the table's class full name
//   ("CorvidFramework.CorvidExcelDataClass.Sheet1") u32  row count, rows        each row its fields
//   in declaration order:
//                               int32 / float32 little-endian; text = u32 length + UTF-8 bytes;
//                               array = u32 count + elements
//
// A reader bounds every count and length by the bytes that remain before it allocates, and
// refuses a wrong magic, version or tag, a repeated id, truncated bytes and bytes left over,
// each with alder::FormatException naming what is wrong.
#include <any>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/ConfigData/LocalizedStrings.hpp"
#include "framework/ConfigData/Sheet1.hpp"
#include "framework/ConfigData/Sheet2.hpp"

namespace CorvidFramework::Core {

inline constexpr std::uint16_t kConfigTableFormatVersion = 1;

std::vector<std::uint8_t> EncodeConfigTable(const CorvidExcelDataClass::Sheet1& table);
std::vector<std::uint8_t> EncodeConfigTable(const CorvidExcelDataClass::Sheet2& table);
std::vector<std::uint8_t> EncodeConfigTable(const CorvidExcelDataClass::LocalizedStrings& table);

// The table the bytes hold: a std::any holding std::shared_ptr<Sheet1>, <Sheet2> or
// <LocalizedStrings>, whichever the tag names.
std::any DecodeConfigTable(std::span<const std::uint8_t> bytes);

}  // namespace CorvidFramework::Core
