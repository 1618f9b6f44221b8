#pragma once
// Sizes through HTTP HEAD requests, each awaited one frame at a time in a routine on the shared
// task host; several files are asked one after another. Failures are logged as errors:
//   "检索文件大小时出错: " + the request's error text       (no connection, HTTP error status)
//   "Content-Length 标头找不到或无效: " + the request's error text (empty after a success)
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/Download/IDownloadRequester.hpp"

namespace CorvidFramework::Core {

class DefaultDownloadRequester final : public IDownloadRequester {
 public:
  void GetUriFileSizeAsync(const std::string& uri, SizeCallback callback) override;
  // -1 when every query failed (none was learned); a sum of the rest when only some failed.
  void GetUriFilesSizeAsync(const std::vector<std::string>& uris, SizeCallback callback) override;

 private:
  // Writes the size, or -1, to *size. The routine owns nothing of the requester.
  static alder::Routine FileSizeRoutine(std::string uri, std::shared_ptr<std::int64_t> size);
  static alder::Routine OneFileRoutine(std::string uri, SizeCallback callback);
  static alder::Routine FilesSizeRoutine(std::vector<std::string> uris, SizeCallback callback);
};

}  // namespace CorvidFramework::Core
