/*
 * Turns a download record into one line of text; the numbered placeholders follow the argument
 * order, so the two change together.
 */
#include "framework/Runtime/Download/DownloadInfo.hpp"

#include "engine/core/base/format.hpp"

namespace CorvidFramework::Core {

std::string DownloadInfo::ToString() const {
  return alder::Format(
      "DownloadId:{0} ;URL: {1}; DownloadPath: {2}; DownloadedLength: {3};DownloadProgress: {4} ; "
      "DownloadTimeSpan: {5}",
      DownloadId, DownloadUrl, DownloadPath, DownloadedLength, DownloadProgress, DownloadTimeSpan);
}

}  // namespace CorvidFramework::Core
