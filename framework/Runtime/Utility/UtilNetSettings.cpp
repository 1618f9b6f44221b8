// The network utilities' settings: read and written from any thread.
#include <atomic>
#include <mutex>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"

namespace CorvidFramework::Util {

namespace {

// Guards serviceUrl, because a std::string must not be read while another thread assigns it. The
// two crawl limits are independent atomics and need no lock.
std::mutex serviceUrlMutex;
std::string serviceUrl = "https://api.ipify.org/";
std::atomic<int> maxCrawlDepth{Net::DefaultMaxCrawlDepth};
std::atomic<int> maxCrawlPages{Net::DefaultMaxCrawlPages};

// Zero passes; only values below it throw. The setters call this before they store, so a rejected
// value leaves the earlier limit in force.
void CheckNotNegative(int value, const char* paramName) {
  if (value < 0) throw alder::NonNegativeError(paramName);
}

}  // namespace

std::string Net::PublicIPAddressServiceURL() {
  std::lock_guard lock(serviceUrlMutex);
  // The copy is made while the lock is held, so a later change of the setting cannot touch the
  // caller's text.
  return serviceUrl;
}

void Net::set_PublicIPAddressServiceURL(std::string url) {
  std::lock_guard lock(serviceUrlMutex);
  serviceUrl = std::move(url);
}

int Net::MaxCrawlDepth() { return maxCrawlDepth.load(); }

void Net::set_MaxCrawlDepth(int depth) {
  CheckNotNegative(depth, "depth");
  maxCrawlDepth.store(depth);
}

int Net::MaxCrawlPages() { return maxCrawlPages.load(); }

void Net::set_MaxCrawlPages(int pages) {
  CheckNotNegative(pages, "pages");
  maxCrawlPages.store(pages);
}

}  // namespace CorvidFramework::Util
