// The public address as a what-is-my-address service answers it (canned answers from a real
// server on 127.0.0.1), and the device's own addresses.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"
#include "framework/Runtime/Utility/UtilWebException.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/web/http_test_server.hpp"
#include "tests/support/web/loopback.hpp"

namespace CorvidFramework::test {
namespace {

using Util::Net;
using Util::WebException;

// One body holds a zero byte, so it is a std::string with a length of its own and not a char
// pointer. It is served under /ip/ followed by the file name.
struct Answer {
  const char* file;
  std::string body;
};

// zero.txt needs its explicit length: 11 bytes of address, the zero byte and 8 bytes of tag make
// 20. Built from the bare literal, the string would end at the zero and be a valid address, so the
// case would test nothing.
const Answer kAnswers[] = {
    {"v4.txt", "203.0.113.7\n"},
    {"v6.txt", " \t2001:db8::1\r\n"},
    {"mapped.txt", "::ffff:192.0.2.1"},
    {"portal.txt", "<html><body>Please log in to use this network.</body></html>"},
    {"extra.txt", "203.0.113.7 via proxy"},
    {"range.txt", "999.1.1.1"},
    {"zone.txt", "fe80::1%eth0"},
    {"empty.txt", ""},
    {"zero.txt", std::string("203.0.113.7\0<script>", 20)},
    {"long.txt", std::string(2000, '1')},
};

class PublicAddressTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<alder::test::HttpTestServer>();
    for (const Answer& answer : kAnswers)
      server->Serve(std::string("/ip/") + answer.file, answer.body);
  }
  static void TearDownTestSuite() { server.reset(); }
  // The service URL is static state of Net, so it is put back after each test, a failed one
  // included.
  void TearDown() override { Net::set_PublicIPAddressServiceURL(savedService); }

  // The default of -1 waits without a limit, so a slow machine cannot turn an answer into the
  // empty result of an expired wait.
  static std::string AnswerFrom(const std::string& file, int timeoutMilliseconds = -1) {
    Net::set_PublicIPAddressServiceURL(server->Url("/ip/" + file));
    return Net::GetPublicIPAddress(timeoutMilliseconds);
  }

  // Read while the test's fixture object is built, which is before the body can change the URL.
  const std::string savedService = Net::PublicIPAddressServiceURL();
  static inline std::unique_ptr<alder::test::HttpTestServer> server;
};

TEST_F(PublicAddressTest, AnAddressIsReturnedWithoutTheBlanksAroundIt) {
  EXPECT_EQ(AnswerFrom("v4.txt"), "203.0.113.7");
  EXPECT_EQ(AnswerFrom("v6.txt", 60'000), "2001:db8::1");
  EXPECT_EQ(AnswerFrom("mapped.txt"), "::ffff:192.0.2.1");
}

TEST_F(PublicAddressTest, AnythingButAnAddressIsRefused) {
  for (const char* file :
       {"portal.txt", "extra.txt", "range.txt", "zone.txt", "empty.txt", "zero.txt"}) {
    EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
        [&] { AnswerFrom(file); }, "The public address service did not answer with an IP address."))
        << file;
  }
  // These two fail in the request itself and not in the check of the text, hence WebException and
  // not FormatException.
  EXPECT_TRUE(ThrowsExactly<WebException>([] { AnswerFrom("long.txt"); },
                                          "The message length limit was exceeded"));
  EXPECT_TRUE(ThrowsExactly<WebException>([] { AnswerFrom("missing.txt"); },
                                          "The remote server returned an error: (404) Not Found."));
}

// The service takes the connection and stays silent: the call returns at once with "", and the
// request ends when the connection is reset.
TEST(PublicAddressWaitTest, NoAnswerWithinTheWaitIsEmpty) {
  const std::string saved = Net::PublicIPAddressServiceURL();
  {
    // The block ends the listener's life before the URL is restored and the next call is made.
    alder::test::SilentListener silent;
    Net::set_PublicIPAddressServiceURL(silent.Url("/"));
    EXPECT_EQ(Net::GetPublicIPAddress(0), "");
  }
  Net::set_PublicIPAddressServiceURL(saved);
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [] { Net::GetPublicIPAddress(-2); },
      "The value needs to be either -1 (signifying an infinite timeout), 0 or a positive "
      "integer."));
}

// --- local addresses -------------------------------------------------------------------------

bool HasAdapterAddress(int family, bool routable) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may have no address at all, so the null check must come before sa_family is
    // read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != family || !(entry->ifa_flags & IFF_UP))
      continue;
    const bool loopback = entry->ifa_flags & IFF_LOOPBACK;
    found = found || !routable || !loopback;
  }
  freeifaddrs(list);
  return found;
}

bool IsLoopback(int family, const std::string& text) {
  if (family == AF_INET) return text.rfind("127.", 0) == 0;
  return text == "::1";
}

TEST(LocalAddressTest, FirstAddressOfTheFamilyPrefersARealAdapter) {
  const struct {
    int family;
    std::string (*get)();
    const char* noneText;
  } families[] = {
      {AF_INET, &Net::GetLocalIPv4Address,
       "No network adapters with an IPv4 address in the system!"},
      {AF_INET6, &Net::GetILocalIPv6Address,
       "No network adapters with an IPv6 address in the system!"},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(f.noneText);
    // What is right depends on the machine running the test: without an address of the family the
    // getter must throw its own text.
    if (!HasAdapterAddress(f.family, false)) {
      EXPECT_TRUE(ThrowsExactly<alder::Exception>(f.get, f.noneText));
      continue;
    }
    const std::string address = f.get();
    // inet_pton takes no zone, so fe80::1%eth0 is cut to fe80::1. Without a '%', find gives npos
    // and substr keeps the whole text.
    const std::string withoutZone = address.substr(0, address.find('%'));
    // The 16 bytes of in6_addr also have room for the 4 that inet_pton writes for AF_INET.
    in6_addr parsed{};
    EXPECT_EQ(inet_pton(f.family, withoutZone.c_str(), &parsed), 1) << address;
    // A loopback address is acceptable only while no other adapter that is up has one of this
    // family.
    if (HasAdapterAddress(f.family, true)) {
      EXPECT_FALSE(IsLoopback(f.family, address)) << address;
    }
  }
}

}  // namespace
}  // namespace CorvidFramework::test
