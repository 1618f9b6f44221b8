#include "framework/Runtime/Download/DefaultDownloadUrlHelper.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"

namespace CorvidFramework::Core {

namespace {

// Empties both lists on every way out, a failed listing fetch included.
struct ListsCleared {
  std::vector<std::string>& relative;
  std::vector<std::string>& absolute;
  ListsCleared(std::vector<std::string>& r, std::vector<std::string>& a)
      : relative(r), absolute(a) {
    Clear();
  }
  ~ListsCleared() { Clear(); }
  void Clear() {
    relative.clear();
    absolute.clear();
  }
};

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Any failure of the reachability test means "not reachable".
bool Reachable(const std::string& url) {
  try {
    return Util::Net::PingURI(url);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::vector<std::string> DefaultDownloadUrlHelper::ParseUrlToRelativeUris(const std::string& url) {
  ListsCleared cleared(relativeUris, absoluteUris);
  Collect(url);
  return relativeUris;
}

std::vector<std::string> DefaultDownloadUrlHelper::ParseUrlToAbsoluteUris(const std::string& url) {
  ListsCleared cleared(relativeUris, absoluteUris);
  Collect(url);
  return absoluteUris;
}

void DefaultDownloadUrlHelper::Collect(const std::string& url) {
  ALDER_ASSERT_MAIN_THREAD();
  if (IsFolder(url)) {
    // The relative form drops the folder and the separator after it: the folder is expected
    // without a closing separator.
    Util::IO::TraverseFolderFile(url, [this, &url](const Util::FileRecord& record) {
      absoluteUris.push_back(record.FullName);
      relativeUris.push_back(
          record.FullName.size() > url.size() ? record.FullName.substr(url.size() + 1) : "");
    });
    return;
  }
  if (!Reachable(url)) return;
  Util::Net::PingUrlFileList(url, absoluteUris);
  for (const std::string& uri : absoluteUris)
    relativeUris.push_back(uri.substr(std::min(url.size(), uri.size())));
}

}  // namespace CorvidFramework::Core
