#pragma once
// Zip archives with the same bytes for the same entries: entries in the order given, a fixed
// time stamp (1980-01-01 00:00) and fixed attributes, deflated.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace alder::pack {

struct ZipEntry {
  std::string name;  // "/"-separated path inside the archive
  const std::vector<std::uint8_t>* data = nullptr;
};

// Replaces the file. Throws PackError naming it.
void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries);

}  // namespace alder::pack
