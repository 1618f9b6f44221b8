#pragma once
// How the download module lists every file below a local folder or a remote directory listing.
// Replaceable through DownloadManager::SetUrlHelper.
#include <string>
#include <vector>

namespace CorvidFramework::Core {

class IDownloadUrlHelper {
 public:
  virtual ~IDownloadUrlHelper() = default;

  // The files below `url` (a local folder's path or a listing page's URL), relative to it.
  virtual std::vector<std::string> ParseUrlToRelativeUris(const std::string& url) = 0;
  // The same files as full paths or full URLs.
  virtual std::vector<std::string> ParseUrlToAbsoluteUris(const std::string& url) = 0;
};

}  // namespace CorvidFramework::Core
