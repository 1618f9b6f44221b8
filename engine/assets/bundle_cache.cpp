/*
 * Keeps bundle files on disk under their hash and gives out a path once the contents have been
 * checked. A lookup reads and verifies the whole file every time, so its cost grows with the
 * bundle. Storing does not verify, so the caller must pass bytes that already are a sound bundle.
 */
#include "engine/assets/bundle_cache.hpp"

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/log/debug.hpp"

namespace alder::detail {

namespace fs = std::filesystem;

std::string BundleCacheFolder() {
  return (fs::path(Application::persistentDataPath()) / "AssetBundleCache").string();
}

std::string BundleCachePath(const Hash128& hash) {
  return (fs::path(BundleCacheFolder()) / hash.ToString()).string();
}

std::optional<std::string> FindCachedBundle(const Hash128& hash, std::uint32_t crc) {
  const std::string path = BundleCachePath(hash);
  std::error_code error;
  // With the error code, a missing file or folder is a plain miss, not an exception.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::vector<std::uint8_t> bytes(fs::file_size(path, error));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (error || !in || !bundlefile::VerifyBundle(bytes).empty()) {
    Debug::LogWarning("Asset bundle cache entry '" + path + "' is damaged and was removed");
    fs::remove(path, error);
    return std::nullopt;
  }
  // A different CRC is a miss, but the file stays: it is intact and may suit a caller passing
  // another value or zero.
  if (crc != 0 && bundlefile::ReadBundleInfo(bytes).crc != crc) return std::nullopt;
  return path;
}

bool StoreCachedBundle(const Hash128& hash, std::span<const std::uint8_t> bytes) {
  const fs::path path = BundleCachePath(hash);
  // Placed beside the final file, so the rename stays within one folder.
  const fs::path temporary = path.string() + ".part";
  std::error_code error;
  // A failure here shows up below, when the stream cannot open.
  fs::create_directories(path.parent_path(), error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may only show now; the test has to come after it.
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      Debug::LogError("Asset bundle cache entry '" + path.string() + "' could not be written");
      return false;
    }
  }
  // Replaces an existing entry for the same hash.
  fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary, error);
    Debug::LogError("Asset bundle cache entry '" + path.string() + "' could not be written");
    return false;
  }
  return true;
}

}  // namespace alder::detail
