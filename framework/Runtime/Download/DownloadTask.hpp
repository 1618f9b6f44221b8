#pragma once
// One queued file of a download queue, copied by value.
#include <cstdint>
#include <string>

namespace CorvidFramework::Core {

struct DownloadTask {
  std::int64_t DownloadId = 0;
  std::string DownloadUrl;
  std::string DownloadPath;
  // The first byte asked for: the request carries "Range: bytes=<offset>-".
  std::int64_t DownloadByteOffset = 0;
  // Append the body to DownloadPath instead of replacing the file.
  bool DownloadAppend = false;

  friend bool operator==(const DownloadTask&, const DownloadTask&) = default;
};

}  // namespace CorvidFramework::Core
