/*
 * Opens a zip archive and inflates named parts into memory under a byte budget. The constructor
 * checks the entry count; Read then finds a part, tests its declared size and inflates it in
 * chunks while counting. _inflated carries the total from one Read to the next, so earlier reads
 * shrink what later ones may take. ResolveTarget works on names alone and touches no archive.
 */
#include "engine/spreadsheet/xlsx_package.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace alder::detail {

namespace {

struct ZipFileCloser {
  void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

}  // namespace

XlsxPackage::XlsxPackage(const std::string& path, const SpreadsheetLimits& limits)
    : _path(path), _limits(limits) {
  int error = 0;
  _archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!_archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, error);
    const std::string text = zip_error_strerror(&reason);
    zip_error_fini(&reason);
    throw FormatException("Not a readable .xlsx workbook (" + text + "): " + path);
  }
  const zip_int64_t entries = zip_get_num_entries(_archive, 0);
  if (entries < 0 || static_cast<std::uint64_t>(entries) > _limits.maxEntries) {
    // The destructor does not run when the constructor throws, so the archive is released here.
    zip_discard(_archive);
    _archive = nullptr;
    throw FormatException("Workbook has more than " + std::to_string(_limits.maxEntries) +
                          " archive entries: " + path);
  }
}

XlsxPackage::~XlsxPackage() {
  if (_archive) zip_discard(_archive);
}

bool XlsxPackage::Has(std::string_view part) const {
  // libzip wants a null-terminated name, which a string_view does not promise, hence the copy.
  return zip_name_locate(_archive, std::string(part).c_str(), 0) >= 0;
}

std::string XlsxPackage::Read(std::string_view part) {
  const std::string name(part);
  const zip_int64_t index = zip_name_locate(_archive, name.c_str(), 0);
  if (index < 0) throw FormatException("Workbook part " + name + " is missing: " + _path);

  // The directory's size is only a first check; the loop below counts real output.
  const std::uint64_t left = _limits.maxTotalBytes - std::min(_inflated, _limits.maxTotalBytes);
  // With the default limits and 200 MiB already inflated, 56 MiB are left, so that is the cap
  // rather than the 64 MiB for one part.
  const std::uint64_t cap = std::min(_limits.maxPartBytes, left);
  const auto tooLarge = [&] {
    return FormatException("Workbook part " + name + " inflates past the reader's limit (" +
                           std::to_string(cap) + " bytes): " + _path);
  };
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(_archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) && stat.size > cap)
    throw tooLarge();

  // Owned from the start so that each throw below still closes the entry, and does so while the
  // archive is open.
  std::unique_ptr<zip_file_t, ZipFileCloser> file(
      zip_fopen_index(_archive, static_cast<zip_uint64_t>(index), 0));
  if (!file)
    throw FormatException("Workbook part " + name + " cannot be opened (" + zip_strerror(_archive) +
                          "): " + _path);
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0)
      throw FormatException("Workbook part " + name + " is damaged (" +
                            zip_file_strerror(file.get()) + "): " + _path);
    if (got == 0) break;
    // Tested before appending, so bytes never grows past the cap; a part of exactly cap bytes
    // still passes.
    if (bytes.size() + static_cast<std::uint64_t>(got) > cap) throw tooLarge();
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  _inflated += bytes.size();
  return bytes;
}

std::optional<std::string> XlsxPackage::ResolveTarget(std::string_view fromPart,
                                                      std::string_view target) {
  if (target.empty() || target.find('\\') != std::string_view::npos ||
      target.find(':') != std::string_view::npos)
    return std::nullopt;
  // These views point into fromPart and target, so they are joined into an owned string before
  // returning.
  std::vector<std::string_view> segments;
  if (target.front() == '/') {
    target.remove_prefix(1);
  } else {
    // Start in the folder of the part the relationship belongs to.
    const std::size_t slash = fromPart.rfind('/');
    std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : fromPart.substr(0, slash);
    while (!folder.empty()) {
      const std::size_t next = folder.find('/');
      segments.push_back(folder.substr(0, next));
      folder = next == std::string_view::npos ? std::string_view() : folder.substr(next + 1);
    }
  }
  while (!target.empty()) {
    const std::size_t next = target.find('/');
    const std::string_view segment = target.substr(0, next);
    target = next == std::string_view::npos ? std::string_view() : target.substr(next + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // From "xl/workbook.xml", "../docProps/app.xml" removes "xl" and gives "docProps/app.xml",
      // while "../../a.xml" finds nothing left to remove and is refused.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  // Targets such as "/" or "." in a root folder leave no segment and so name no part.
  if (segments.empty()) return std::nullopt;
  std::string resolved;
  for (const std::string_view segment : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  }
  return resolved;
}

}  // namespace alder::detail
