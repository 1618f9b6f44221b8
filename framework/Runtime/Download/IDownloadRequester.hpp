#pragma once
// How the download module learns the size of remote files. Replaceable through
// DownloadManager::SetRequesterHelper.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core {

class IDownloadRequester {
 public:
  using SizeCallback = alder::Action<std::int64_t>;

  virtual ~IDownloadRequester() = default;

  // The callback later receives the size in bytes of the file at `uri`, or -1 when no size
  // was learned.
  virtual void GetUriFileSizeAsync(const std::string& uri, SizeCallback callback) = 0;
  // The callback later receives the sum of the sizes of the files in `uris`: files whose size
  // was not learned add nothing, and -1 means that not one size was learned. No URIs gives 0.
  virtual void GetUriFilesSizeAsync(const std::vector<std::string>& uris,
                                    SizeCallback callback) = 0;
};

}  // namespace CorvidFramework::Core
