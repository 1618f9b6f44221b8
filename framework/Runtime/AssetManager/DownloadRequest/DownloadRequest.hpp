#pragma once
// One HTTP GET through the engine's web request, of one of two kinds: an asset-bundle request
// (the engine builds the bundle from the response, through its bundle cache when a content hash
// is given) or a plain file request whose body stays in memory. The request is sent by the
// constructor; the owner polls IsFinished, reads the results and lets the object go (the
// destructor disposes the engine request).
//
//   DownloadRequest request(url, bundleHash);          // asset-bundle kind
//   ... poll request.IsFinished() once per frame ...
//   alder::AssetBundle* bundle = request.DownloadedAssetBundle();
//
// Failures never throw: they are logged, the engine request is dropped (LoadFail), IsFinished
// turns true and every result is none. Results are none until the request is done.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/hash128.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/web/web_request.hpp"

namespace alder {
class AssetBundle;
}

namespace CorvidFramework::Core {

class DownloadRequest {
 public:
  enum class DownloadType : int { NONE = 0, FILE = 1, ASSET_BUNDLE = 2 };

  // When set, bundle requests never pass the content hash, so the engine's bundle cache is not
  // used. Nothing in the framework sets it.
  static inline bool DisableAlderCacheOnWebGL = false;

  // File kind: a GET of `uri` into memory.
  explicit DownloadRequest(const std::string& uri);
  // Asset-bundle kind. The hash is spelled out (all zero for "none") so that the one-argument
  // form stays the file kind.
  DownloadRequest(const std::string& uri, alder::Hash128 hash, std::uint32_t crc = 0);
  ~DownloadRequest();
  DownloadRequest(const DownloadRequest&) = delete;
  DownloadRequest& operator=(const DownloadRequest&) = delete;

  void SendFileDownloadRequest(const std::string& uri);
  void SendAssetBundleDownloadRequest(const std::string& uri, alder::Hash128 hash = {},
                                      std::uint32_t crc = 0);
  // Sends a new asset-bundle GET (replacing the current request), waits for it and logs a
  // failed transfer. The object must outlive the routine.
  alder::Routine SendAssetBundleDownloadRequestCoroutine(std::string uri, alder::Hash128 hash = {},
                                                         std::uint32_t crc = 0);

  // Aborts a request that is still running; a finished one is left alone.
  void Abort();
  void LoadFail();
  void Dispose();

  bool IsFinished() const;
  float Progress() const;
  // Body bytes of a done request of either kind; null otherwise.
  const std::vector<std::uint8_t>* DownloadedBytes() const;
  // File kind only.
  const std::vector<std::uint8_t>* DownloadedFileBytes() const;
  std::optional<std::string> DownloadedFileText() const;
  // Asset-bundle kind only.
  alder::AssetBundle* DownloadedAssetBundle() const;
  const std::vector<std::uint8_t>* DownloadedAssetBundleBytes() const;

  DownloadType type() const { return _type; }
  // The engine request; an empty handle once it has failed or been disposed.
  const alder::WebRequest& uwr() const { return _uwr; }

 private:
  alder::WebRequest CreateAssetBundleRequest(const std::string& uri, alder::Hash128 hash,
                                             std::uint32_t crc) const;
  bool IsDone() const;

  DownloadType _type = DownloadType::NONE;
  alder::WebRequest _uwr;
};

}  // namespace CorvidFramework::Core
