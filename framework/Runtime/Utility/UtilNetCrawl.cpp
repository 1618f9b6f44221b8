// The crawl of a remote folder through its directory-listing pages.
#include <any>
#include <optional>
#include <set>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/Internal/HttpGet.hpp"
#include "framework/Runtime/Utility/Internal/UrlReference.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"

namespace CorvidFramework::Util {

namespace {

using Internal::UrlParts;

constexpr const char* kTooDeepText =
    "PingUrlFileList: {0} is deeper than the limit of {1} folders below {2}; it is not crawled.";
constexpr const char* kTooManyPagesText =
    "PingUrlFileList: the crawl of {0} reached its limit of {1} pages; {2} and the folders after "
    "it are not crawled.";

class ListingCrawl {
 public:
  ListingCrawl(const std::string& startUrl, const UrlParts& scope, std::vector<std::string>& uris)
      : _startUrl(startUrl),
        _scope(scope),
        _uris(uris),
        _maxDepth(Net::MaxCrawlDepth()),
        _maxPages(Net::MaxCrawlPages()) {}

  // The start folder itself is never "below" the start, so no link leads back into it.
  void Crawl() { CrawlPage(_startUrl, 0); }

 private:
  void CrawlPage(const std::string& pageUrl, int depth) {
    if (_pages == _maxPages) {
      if (!_stoppedByPageCount) {
        Core::LogCorvid::LogWarning(kTooManyPagesText,
                                    {std::any(_startUrl), std::any(_maxPages), std::any(pageUrl)});
      }
      _stoppedByPageCount = true;
      return;
    }
    ++_pages;
    const Internal::TextDownload page = Internal::DownloadText(pageUrl);
    // After a redirect ("folder" to "folder/") the page's links are relative to where it is,
    // and a link to where it is leads nowhere new.
    _visitedFolders.insert(page.effectiveUrl);
    std::vector<std::string> links;
    Net::GetUrlFiles(page.text, links);
    for (const std::string& link : links) {
      // The server's own sort and anchor links; a listed entry's "?" or "#" is percent-encoded.
      if (link.find_first_of("?#") != std::string::npos) continue;
      const std::optional<std::string> target =
          Internal::ResolveUrlReference(page.effectiveUrl, link);
      if (!target) continue;
      const std::optional<std::string> below = PathBelowStart(*target);
      if (!below) continue;
      if (below->ends_with('/')) {
        // Depth first: a folder turned away here may still be met again nearer the start.
        if (_visitedFolders.contains(*target)) continue;
        if (depth + 1 > _maxDepth) {
          Core::LogCorvid::LogWarning(
              kTooDeepText, {std::any(*target), std::any(_maxDepth), std::any(_startUrl)});
          continue;
        }
        _visitedFolders.insert(*target);
        CrawlPage(*target, depth + 1);
      } else if (_listedFiles.insert(*target).second) {
        _uris.push_back(IO::CombineURL({_startUrl, *below}));
      }
    }
  }

  // The part of the target's path below the start folder, or nothing when the target lies
  // elsewhere: another scheme, host or port, outside the start folder, or the folder itself.
  std::optional<std::string> PathBelowStart(const std::string& target) const {
    const std::optional<UrlParts> parts = Internal::ParseAbsoluteUrl(target);
    if (!parts || parts->scheme != _scope.scheme || parts->host != _scope.host ||
        parts->port != _scope.port) {
      return std::nullopt;
    }
    if (parts->path.size() <= _scope.path.size() || !parts->path.starts_with(_scope.path))
      return std::nullopt;
    std::string below = parts->path.substr(_scope.path.size());
    // A doubled "/" would make the join drop the start URL.
    if (below.front() == '/') return std::nullopt;
    return below;
  }

  const std::string& _startUrl;
  const UrlParts& _scope;
  std::vector<std::string>& _uris;
  const int _maxDepth;
  const int _maxPages;
  int _pages = 0;
  bool _stoppedByPageCount = false;
  std::set<std::string> _visitedFolders;
  std::set<std::string> _listedFiles;
};

}  // namespace

void Net::PingUrlFileList(const std::string& url, std::vector<std::string>* uris) {
  if (url.empty()) throw alder::ArgumentNullException("url", "URL is invalid !");
  if (!uris) throw alder::ArgumentNullException("uris", "FileList is invalid !");
  std::optional<UrlParts> scope = Internal::ParseAbsoluteUrl(url);
  if (!scope) throw alder::FormatException(Internal::kBadUriText);
  if (!scope->path.ends_with('/')) scope->path += '/';
  ListingCrawl(url, *scope, *uris).Crawl();
}

}  // namespace CorvidFramework::Util
