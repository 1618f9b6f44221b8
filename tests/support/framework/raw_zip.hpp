#pragma once
// Builds zip archives byte by byte, stored entries only, for the archives no well-behaved tool
// writes: entry names that climb out of the folder, absolute names, link entries, damaged data.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CorvidFramework::test {

struct RawZipEntry {
  RawZipEntry(std::string entryName, std::string entryData,
              std::optional<std::uint32_t> mode = std::nullopt,
              std::optional<std::uint32_t> crc = std::nullopt)
      : name(std::move(entryName)), data(std::move(entryData)), unixMode(mode), wrongCrc(crc) {}

  std::string name;
  std::string data;
  // Unix mode bits (S_IFLNK | 0777 for a link, whose data is its target); none: no system.
  std::optional<std::uint32_t> unixMode;
  // Stored as the entry's CRC instead of the right one.
  std::optional<std::uint32_t> wrongCrc;
};

inline std::uint32_t Crc32(const std::string& data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

inline std::string RawZip(const std::vector<RawZipEntry>& entries) {
  const auto put16 = [](std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto put32 = [&](std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  constexpr std::uint32_t kDosTime = 0x6000;                    // 12:00:00
  constexpr std::uint32_t kDosDate = (46 << 9) | (1 << 5) | 1;  // 2026-01-01
  std::string archive;
  std::string directory;
  for (const RawZipEntry& entry : entries) {
    const auto offset = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t crc = entry.wrongCrc.value_or(Crc32(entry.data));
    const auto size = static_cast<std::uint32_t>(entry.data.size());
    const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
    put32(archive, 0x04034b50);
    put16(archive, 10);  // version needed
    put16(archive, 0);   // flags
    put16(archive, 0);   // stored
    put16(archive, kDosTime);
    put16(archive, kDosDate);
    put32(archive, crc);
    put32(archive, size);
    put32(archive, size);
    put16(archive, nameLength);
    put16(archive, 0);
    archive += entry.name;
    archive += entry.data;

    put32(directory, 0x02014b50);
    put16(directory, entry.unixMode ? (3u << 8) | 20 : 20);  // made by: Unix or MS-DOS
    put16(directory, 10);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, kDosTime);
    put16(directory, kDosDate);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, nameLength);
    put16(directory, 0);  // extra
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, entry.unixMode ? *entry.unixMode << 16 : 0);
    put32(directory, offset);
    directory += entry.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directoryOffset);
  put16(archive, 0);
  return archive;
}

}  // namespace CorvidFramework::test
