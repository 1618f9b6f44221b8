#pragma once
// Util::Net: the framework's blocking network functions: a reachability test of a URL, the crawl
// of web servers' directory-listing pages, the device's public address as an outside service
// sees it, and its local addresses.
//
//   if (Util::Net::PingURI(url)) Util::Net::PingUrlFileList(url, &files);
//   const std::string publicAddress = Util::Net::GetPublicIPAddress(3000);  // "" after 3 s
//
// Every call blocks its thread until the network answers; on the main thread the frame waits.
// Requests speak http and https only and follow redirects. Misuse throws the argument-null
// texts below; network failures throw WebException (UtilWebException.hpp) with the platform's
// texts, a malformed URL alder::FormatException, another scheme alder::NotSupportedException.
//
// Listing pages. A link is the href of an anchor (`<a ... href="...">`), not its visible text:
// servers shorten long names in the text ("averyveryl..>") and escape them for HTML, while the
// href is the entry's real, percent-encoded name. Every anchor of a line counts, in page order;
// links ending in "../" (the parent folder), and links that are only a query or a fragment
// (the sort links of some servers), name no entry and are left out.
//
// The crawl follows a link only where it really points: resolved against the page it stands
// on, it must stay on the start URL's scheme, host and port and lie below the start URL's
// folder. Each folder page is fetched once and each file listed once, however many links lead
// there. A folder linked back into itself by the server's file system (a link to a parent
// folder) produces ever-longer URLs that no visited set can recognise; MaxCrawlDepth and
// MaxCrawlPages end such a crawl, each with a warning through LogCorvid.
#include <string>
#include <vector>

namespace CorvidFramework::Util {

class Net {
 public:
  Net() = delete;

  static constexpr int DefaultMaxCrawlDepth = 32;
  static constexpr int DefaultMaxCrawlPages = 4096;

  // True when a GET of the URL ends, after redirects, with status 200; false for any other
  // status. Failures of the request itself throw.
  static bool PingURI(const std::string& url);

  // Appends to `uris` the URL of every file listed on the page at `url` and, depth-first in page
  // order, on the pages of its sub-folders: `url` joined by "/" with the file's path below it
  // (Util::IO::CombineURL), so the URLs keep `url` as written as their start. A page that
  // answers with an error status throws WebException; what was appended before stays.
  // ArgumentNullException "URL is invalid !" for an empty `url`, "FileList is invalid !" for
  // no list.
  static void PingUrlFileList(const std::string& url, std::vector<std::string>* uris);
  static void PingUrlFileList(const std::string& url, std::vector<std::string>& uris) {
    PingUrlFileList(url, &uris);
  }
  // The links of the one page at `url`, unjoined, in page order: files and sub-folders, the
  // latter with their closing "/". ArgumentNullException "URL is invalid !" for an empty `url`.
  static std::vector<std::string> PingUrlRootFiles(const std::string& url);
  // Appends the links of a listing page's text to `files`.
  static void GetUrlFiles(const std::string& html, std::vector<std::string>& files);

  // The service's answer with blanks around it removed, once the service has answered within
  // `timeoutMilliseconds` (-1: however long the request takes); "" when it has not, the request
  // then going on in the background until it ends by itself. The answer counts only when it is
  // an IPv4 or IPv6 address: any other text is the alder::FormatException below, so a portal
  // page or an error page is never taken for an address. Other errors of the request throw
  // when they come within the wait. A time-out below -1 is ArgumentOutOfRangeException.
  static std::string GetPublicIPAddress(int timeoutMilliseconds);
  static constexpr const char* NotAnAddressText =
      "The public address service did not answer with an IP address.";

  // The first address of the family among the device's own host name's addresses and then its
  // network adapters' addresses: real adapters' addresses before loopback ones, and for IPv6
  // global addresses before link-local ones (written with their "%" zone). Throws the plain
  // alder::Exception "No network adapters with an IPv4 address in the system!" (or "... IPv6
  // ...") when there is none.
  static std::string GetLocalIPv4Address();
  static std::string GetILocalIPv6Address();

  // --- settings (any thread) -----------------------------------------------------------------
  // The what-is-my-address service: a GET whose answer body is the caller's address as text.
  static std::string PublicIPAddressServiceURL();
  static void set_PublicIPAddressServiceURL(std::string url);
  // How many folders below the start URL the crawl descends (the start page is depth 0), and
  // how many pages one crawl fetches at most. Negative values are ArgumentOutOfRangeException.
  static int MaxCrawlDepth();
  static void set_MaxCrawlDepth(int depth);
  static int MaxCrawlPages();
  static void set_MaxCrawlPages(int pages);
};

}  // namespace CorvidFramework::Util
