#pragma once
// The bundle cache: verified bundle files under "<persistentDataPath>/AssetBundleCache/<hash>".
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/assets/hash128.hpp"

namespace alder::detail {

std::string BundleCacheFolder();
std::string BundleCachePath(const Hash128& hash);
// The cached file for the hash when it is a sound bundle (and its CRC equals a non-zero crc);
// a damaged copy is deleted.
std::optional<std::string> FindCachedBundle(const Hash128& hash, std::uint32_t crc);
// Writes through a temporary file and a rename, so a crash never leaves a half-written entry.
// False (logged) when it cannot be written.
bool StoreCachedBundle(const Hash128& hash, std::span<const std::uint8_t> bytes);

}  // namespace alder::detail
