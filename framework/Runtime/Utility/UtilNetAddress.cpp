// The device's addresses: the public one as an outside service sees it, and the local ones.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/HttpGet.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"
#include "framework/Runtime/Utility/UtilWebException.hpp"

namespace CorvidFramework::Util {

namespace {

// An address is a few dozen characters; anything much longer is no address.
constexpr std::size_t kMaxAddressAnswerBytes = 1024;

std::string_view TrimmedBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsIPAddress(const std::string& text) {
  // The parser reads up to the first zero byte; what follows it would pass unread.
  if (text.find('\0') != std::string::npos) return false;
  in6_addr buffer{};
  return inet_pton(AF_INET, text.c_str(), &buffer) == 1 ||
         inet_pton(AF_INET6, text.c_str(), &buffer) == 1;
}

std::string FetchPublicAddress(const std::string& serviceUrl,
                               Internal::RequestCancellation& cancellation) {
  const Internal::HttpResponse response = Internal::HttpGet(
      serviceUrl, {.maxBodyBytes = kMaxAddressAnswerBytes, .cancellation = &cancellation});
  if (response.statusCode < 200 || response.statusCode > 299) {
    throw WebException::FromStatus(response.statusCode);
  }
  std::string address(TrimmedBlanks(response.body));
  if (!IsIPAddress(address)) throw alder::FormatException(Net::NotAnAddressText);
  return address;
}

// Address requests run on threads of their own, and one that a time-out left behind may
// outlive every caller. It must not outlive libcurl and OpenSSL, which tear themselves down at
// exit: a request still inside them would crash the exiting process. Made after libcurl's
// start-up, the one set of requests is destroyed before that teardown, and then cancels and
// joins whatever still runs.
class AddressRequests {
 public:
  static AddressRequests& Instance() {
    Internal::InitialiseHttp();
    static AddressRequests requests;
    return requests;
  }

  std::future<std::string> Start(std::string serviceUrl) {
    std::lock_guard lock(_mutex);
    JoinFinished();
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> address = answer->get_future();
    auto request = std::make_shared<Request>();
    request->thread =
        std::thread([answer, request = request.get(), serviceUrl = std::move(serviceUrl)] {
          try {
            answer->set_value(FetchPublicAddress(serviceUrl, request->cancellation));
          } catch (...) {
            answer->set_exception(std::current_exception());
          }
          request->finished.store(true);
        });
    _requests.push_back(std::move(request));
    return address;
  }

  ~AddressRequests() {
    std::lock_guard lock(_mutex);
    for (const std::shared_ptr<Request>& request : _requests) request->cancellation.Cancel();
    for (const std::shared_ptr<Request>& request : _requests) request->thread.join();
  }

 private:
  struct Request {
    std::thread thread;
    Internal::RequestCancellation cancellation;
    std::atomic<bool> finished{false};
  };

  AddressRequests() = default;

  void JoinFinished() {
    std::erase_if(_requests, [](const std::shared_ptr<Request>& request) {
      if (!request->finished.load()) return false;
      request->thread.join();
      return true;
    });
  }

  std::mutex _mutex;
  std::vector<std::shared_ptr<Request>> _requests;
};

// --- local addresses -----------------------------------------------------------------------

// Lower is preferred: an address other hosts can reach before one they cannot.
enum class AddressRank { Routable, LinkLocal, Loopback };

struct LocalAddress {
  AddressRank rank;
  std::string text;
};

LocalAddress Describe(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    const bool loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    const bool linkLocal = (ntohl(v4->sin_addr.s_addr) >> 16) == 0xA9FE;
    return {loopback    ? AddressRank::Loopback
            : linkLocal ? AddressRank::LinkLocal
                        : AddressRank::Routable,
            text};
  }
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
  inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
  std::string written = text;
  if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) return {AddressRank::Loopback, written};
  if (IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) {
    // A link-local address means nothing without the adapter it belongs to.
    if (v6->sin6_scope_id != 0) written += "%" + std::to_string(v6->sin6_scope_id);
    return {AddressRank::LinkLocal, written};
  }
  return {AddressRank::Routable, written};
}

void AddHostNameAddresses(int family, std::vector<LocalAddress>& found) {
  char hostName[HOST_NAME_MAX + 1] = {};
  if (gethostname(hostName, sizeof hostName - 1) != 0) return;
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* list = nullptr;
  if (getaddrinfo(hostName, nullptr, &hints, &list) != 0) return;
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(list, &freeaddrinfo);
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
    if (entry->ai_addr && entry->ai_addr->sa_family == family)
      found.push_back(Describe(entry->ai_addr));
  }
}

void AddAdapterAddresses(int family, std::vector<LocalAddress>& found) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return;
  std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, &freeifaddrs);
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != family || !(entry->ifa_flags & IFF_UP))
      continue;
    found.push_back(Describe(entry->ifa_addr));
  }
}

std::string FirstLocalAddress(int family, const char* noneText) {
  std::vector<LocalAddress> found;
  AddHostNameAddresses(family, found);
  AddAdapterAddresses(family, found);
  const LocalAddress* best = nullptr;
  for (const LocalAddress& address : found) {
    if (!best || address.rank < best->rank) best = &address;
  }
  if (!best) throw alder::Exception(noneText);
  return best->text;
}

}  // namespace

std::string Net::GetPublicIPAddress(int timeoutMilliseconds) {
  if (timeoutMilliseconds < -1) {
    throw alder::ArgumentOutOfRangeException("timeoutMilliseconds",
                                             "The value needs to be either -1 (signifying an "
                                             "infinite timeout), 0 or a positive integer.");
  }
  // On a time-out the request runs on, and nobody waits for its answer.
  std::future<std::string> address = AddressRequests::Instance().Start(PublicIPAddressServiceURL());
  if (timeoutMilliseconds == -1) {
    address.wait();
  } else if (address.wait_for(std::chrono::milliseconds(timeoutMilliseconds)) !=
             std::future_status::ready) {
    return {};
  }
  return address.get();
}

std::string Net::GetLocalIPv4Address() {
  return FirstLocalAddress(AF_INET, "No network adapters with an IPv4 address in the system!");
}

std::string Net::GetILocalIPv6Address() {
  return FirstLocalAddress(AF_INET6, "No network adapters with an IPv6 address in the system!");
}

}  // namespace CorvidFramework::Util
