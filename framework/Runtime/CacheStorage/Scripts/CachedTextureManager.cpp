/*
 * Keeps a table from cache entry to texture record, so that callers asking for the same entry
 * share one texture. Cache finds or creates the record and decodes the body into it through
 * Decode, which checks the claimed size first. Releasing removes a record from the table, while
 * destroying also ends its texture.
 */
#include "framework/Runtime/CacheStorage/Scripts/CachedTextureManager.hpp"

#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheInfo.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

std::shared_ptr<alder::Texture2D> NewTexture() {
  return std::make_shared<alder::Texture2D>(1, 1, alder::TextureFormat::RGBA32, false);
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // Each byte is widened before its shift, so a high first byte cannot run into a sign bit; 00 00
  // 04 00 gives 1024.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

}  // namespace

// The key is a raw pointer, but the record holds shared ownership of the same entry, so the
// address is not reused while the record stays in the table.
std::unordered_map<const CacheInfo*, std::shared_ptr<CachedTexture>>&
CachedTextureManager::Table() {
  static std::unordered_map<const CacheInfo*, std::shared_ptr<CachedTexture>> table;
  return table;
}

void CachedTexture::DestroyTexture() {
  if (texture) alder::DestroyImmediate(texture.get());
  texture.reset();
  ReleaseCache();
}

void CachedTexture::ReleaseCache() {
  requested = false;
  updateData = false;
  // This may drop the last reference to the record itself, so the flags are cleared first and no
  // member is touched afterwards.
  CachedTextureManager::Release(info.get());
}

std::shared_ptr<CachedTexture> CachedTextureManager::Get(const CacheInfo* info) {
  const auto found = Table().find(info);
  return found == Table().end() ? nullptr : found->second;
}

bool CachedTextureManager::Decode(alder::Texture2D& texture, const CacheBytes& data) {
  if (!data) return false;
  // The sizes a header claims (PNG: IHDR's width and height after the signature; JPEG: its
  // start-of-frame), checked before the decoder allocates for them.
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::uint32_t width = 0, height = 0;
  int jpegWidth = 0, jpegHeight = 0;
  // 24 bytes cover the 8-byte signature, the chunk length and type, and both sizes, so the reads
  // at 16 and 20 stay inside the buffer. Other formats leave 0x0 and go on to the decoder.
  if (data->size() >= 24 && std::equal(kSignature, kSignature + 8, data->begin())) {
    width = BigEndian32(data->data() + 16);
    height = BigEndian32(data->data() + 20);
  } else if (alder::Texture2D::IsJpeg(*data) &&
             alder::Texture2D::JpegSize(*data, jpegWidth, jpegHeight)) {
    width = static_cast<std::uint32_t>(jpegWidth);
    height = static_cast<std::uint32_t>(jpegHeight);
  }
  const auto limit = static_cast<std::uint32_t>(CacheStorageImplement::Limits().maxImageSide);
  if (width > limit || height > limit) {
    LogCorvid::LogWarning("Image " + std::to_string(width) + "x" + std::to_string(height) +
                          " larger than " + std::to_string(limit) + " a side（Texture）");
    return false;
  }
  return texture.LoadImage(*data, true);
}

std::shared_ptr<CachedTexture> CachedTextureManager::Cache(const std::shared_ptr<CacheInfo>& info,
                                                           bool requested, bool updateData,
                                                           const CacheBytes& data) {
  auto record = Get(info.get());
  if (!record) {
    record = std::make_shared<CachedTexture>();
    record->info = info;
    record->texture = NewTexture();
    // With updateData set, decoding is left to the end of the method, so a new record does not
    // decode the same body twice.
    if (!updateData) Decode(*record->texture, data);
    Table()[info.get()] = record;
  }
  // A later call with false does not clear the flag; ReleaseCache does.
  if (requested) record->requested = true;
  if (!record->HasLiveTexture()) {
    // A destroyed texture is replaced and refilled even when the data is not new.
    record->texture = NewTexture();
  } else if (!updateData) {
    return record;
  }
  record->updateData = true;
  Decode(*record->texture, data);
  return record;
}

void CachedTextureManager::Release(const CacheInfo* info) { Table().erase(info); }

void CachedTextureManager::Clear() { Table().clear(); }

void CachedTextureManager::DestoryTextureAll() {
  for (auto& [info, record] : Table())
    if (record->HasLiveTexture()) alder::DestroyImmediate(record->texture.get());
  Table().clear();
}

}  // namespace CorvidFramework::Core
