#pragma once
// What every download event reports about one file, copied by value.
#include <cstdint>
#include <string>

#include "engine/core/base/timespan.hpp"

namespace CorvidFramework::Core {

struct DownloadInfo {
  std::int64_t DownloadId = 0;
  std::string DownloadUrl;
  std::string DownloadPath;
  // Bytes received by the current request (not counting what an appended file held before).
  std::uint64_t DownloadedLength = 0;
  // Progress of the current request, 0 to 1.
  float DownloadProgress = 0;
  // Time since this file's request was made.
  alder::TimeSpan DownloadTimeSpan;

  DownloadInfo() = default;
  DownloadInfo(std::int64_t downloadId, std::string downloadUrl, std::string downloadPath,
               std::uint64_t downloadedLength, float downloadProgress,
               alder::TimeSpan downloadTimeSpan)
      : DownloadId(downloadId),
        DownloadUrl(std::move(downloadUrl)),
        DownloadPath(std::move(downloadPath)),
        DownloadedLength(downloadedLength),
        DownloadProgress(downloadProgress),
        DownloadTimeSpan(downloadTimeSpan) {}

  // "DownloadId:{0} ;URL: {1}; DownloadPath: {2}; DownloadedLength: {3};DownloadProgress: {4} ;
  // DownloadTimeSpan: {5}" (one line) with the six fields in declaration order.
  std::string ToString() const;

  // The same file: the same address into the same local path, whatever the progress.
  friend bool operator==(const DownloadInfo& a, const DownloadInfo& b) {
    return a.DownloadUrl == b.DownloadUrl && a.DownloadPath == b.DownloadPath;
  }
};

}  // namespace CorvidFramework::Core
