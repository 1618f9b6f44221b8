#pragma once
// The zip container of an ".xlsx" workbook, read with bounds: the archive may hold at most
// `maxEntries` entries, and a part is inflated only up to `maxPartBytes` (and all parts together
// up to `maxTotalBytes`), counting what actually comes out rather than what the zip directory
// claims. Parts are found by their exact names inside the archive; nothing outside it is ever
// opened.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/spreadsheet/spreadsheet_reader.hpp"

struct zip;

namespace alder::detail {

class XlsxPackage {
 public:
  // Throws alder::FormatException when the file is not a zip archive within the limits.
  XlsxPackage(const std::string& path, const SpreadsheetLimits& limits);
  ~XlsxPackage();
  XlsxPackage(const XlsxPackage&) = delete;
  XlsxPackage& operator=(const XlsxPackage&) = delete;

  const std::string& path() const noexcept { return _path; }
  bool Has(std::string_view part) const;
  // The inflated part; throws alder::FormatException when it is missing, damaged or too large.
  std::string Read(std::string_view part);

  // The part a relationship target names, resolved against the folder of the part whose
  // relationships they are ("xl/workbook.xml" + "worksheets/sheet1.xml" ->
  // "xl/worksheets/sheet1.xml"; a leading "/" starts at the archive's root). nullopt for a
  // target that climbs above the root or is not a plain part path (a URL, a back slash).
  static std::optional<std::string> ResolveTarget(std::string_view fromPart,
                                                  std::string_view target);

 private:
  std::string _path;
  SpreadsheetLimits _limits;
  zip* _archive = nullptr;
  std::uint64_t _inflated = 0;
};

}  // namespace alder::detail
