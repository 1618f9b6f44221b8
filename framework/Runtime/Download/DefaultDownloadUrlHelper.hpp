#pragma once
// Lists files below a local folder (full path, no closing separator) or a web server's
// directory listing (Util::Net's bounded crawl; blocks the calling frame for its requests).
// A URL that is neither a folder nor reachable gives an empty list. The two lists are reused
// by every call, so calls must not overlap. Main thread only.
#include <string>
#include <vector>

#include "framework/Runtime/Download/IDownloadUrlHelper.hpp"

namespace CorvidFramework::Core {

class DefaultDownloadUrlHelper final : public IDownloadUrlHelper {
 public:
  // A local file's path with the folder and its separator taken off the front; a remote URL
  // with `url` taken off the front (so it starts with "/" unless `url` ended in one).
  std::vector<std::string> ParseUrlToRelativeUris(const std::string& url) override;
  std::vector<std::string> ParseUrlToAbsoluteUris(const std::string& url) override;

 private:
  // Fills absoluteUris (and relativeUris) with the files below `url`.
  void Collect(const std::string& url);

  std::vector<std::string> relativeUris;
  std::vector<std::string> absoluteUris;
};

}  // namespace CorvidFramework::Core
