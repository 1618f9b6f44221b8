#include "engine/assets/web_request_asset_bundle.hpp"

#include <any>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/asset_bundle_access.hpp"
#include "engine/assets/asset_messages.hpp"
#include "engine/assets/bundle_cache.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

namespace {

// A file URL for a cache entry; the web service reads it like any other body, so a cache hit
// completes through the same frame step as a download, without touching the network.
std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

// Builds the bundle from the body: the body must be a sound bundle (CRC, every payload, content
// hash) and match a non-zero crc; anything else ends the request as a data-processing error.
void BuildBundle(WebRequest& request, const std::string& source, Hash128 cacheAs,
                 std::uint32_t crc) {
  const std::vector<std::uint8_t>& body = request.data();
  const std::string problem = bundlefile::VerifyBundle(body);
  if (!problem.empty()) {
    request.FailProcessing(assetmsg::Damaged(source, problem));
    return;
  }
  const std::uint32_t actual = bundlefile::ReadBundleInfo(body).crc;
  if (crc != 0 && actual != crc) {
    request.FailProcessing(assetmsg::CrcMismatch(source, crc, actual));
    return;
  }
  if (cacheAs.isValid()) detail::StoreCachedBundle(cacheAs, body);
  AssetBundle* bundle = AssetBundleBuild::FromBytes(body, source, crc);
  if (!bundle) {
    request.FailProcessing("Asset bundle '" + source + "' could not be loaded");
    return;
  }
  request.content() = Ref<Object>(bundle);
}

}  // namespace

WebRequest WebRequestAssetBundle::GetAssetBundle(std::string url, std::uint32_t crc) {
  WebRequest request = WebRequest::Get(url);
  request.SetCompletionProcessor(
      [url, crc](WebRequest& r) { BuildBundle(r, url, Hash128{}, crc); });
  return request;
}

WebRequest WebRequestAssetBundle::GetAssetBundle(std::string url, Hash128 hash, std::uint32_t crc) {
  if (!hash.isValid()) return GetAssetBundle(std::move(url), crc);
  if (std::optional<std::string> cached = detail::FindCachedBundle(hash, crc)) {
    WebRequest request = WebRequest::Get(FileUrl(*cached));
    request.SetCompletionProcessor(
        [url, crc](WebRequest& r) { BuildBundle(r, url, Hash128{}, crc); });
    return request;
  }
  WebRequest request = WebRequest::Get(url);
  request.SetCompletionProcessor(
      [url, hash, crc](WebRequest& r) { BuildBundle(r, url, hash, crc); });
  return request;
}

AssetBundle* WebRequestAssetBundle::GetContent(const WebRequest& request) {
  if (!request || !request.isDone() || request.result() != WebRequestResult::Success)
    return nullptr;
  const std::any& content = const_cast<WebRequest&>(request).content();
  const auto* bundle = std::any_cast<Ref<Object>>(&content);
  return bundle ? static_cast<AssetBundle*>(bundle->get()) : nullptr;
}

std::string WebRequestAssetBundle::cacheFolder() { return detail::BundleCacheFolder(); }

}  // namespace alder
