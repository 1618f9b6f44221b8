// Directory-listing links and the crawl, against real listing pages served on 127.0.0.1:
// generated ones (nginx autoindex) and hand-written ones where a test needs a page's exact
// order or links that no server generates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/log_type.hpp"
#include "framework/Runtime/Utility/Internal/HttpGet.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"
#include "framework/Runtime/Utility/UtilWebException.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/tool_runner.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/web/content_server.hpp"
#include "tests/support/web/loopback.hpp"

namespace CorvidFramework::test {
namespace {

namespace fs = std::filesystem;
using alder::test::UnusedPort;
using Util::Net;
using Util::WebException;
using Util::WebExceptionStatus;

// Sixty characters: nginx shortens an anchor's text past fifty ("LLL..>"), never its href.
const std::string kLongName = std::string(56, 'L') + ".txt";

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // a server can read it right after. An existing file is replaced, and binary mode keeps the
  // bytes as given.
  std::ofstream(file, std::ios::binary) << text;
}

// For comparisons where the order is the server's business. Duplicates collapse here, so a test
// that cares about them must also check the size of the list.
std::set<std::string> SetOf(const std::vector<std::string>& items) {
  return {items.begin(), items.end()};
}

// --- links of a page -----------------------------------------------------------------------

struct LinkCase {
  // Becomes the last part of the test's name, where gtest accepts only letters, digits and
  // underscores.
  const char* name;
  std::string html;
  // The expected links in page order, after character references are decoded.
  std::vector<std::string> links;
};

class GetUrlFilesTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(GetUrlFilesTest, TakesEveryAnchorsHrefInPageOrder) {
  // The entry already in the list shows that GetUrlFiles appends and does not clear what the
  // caller passes in.
  std::vector<std::string> files = {"kept"};
  Net::GetUrlFiles(GetParam().html, files);
  std::vector<std::string> expected = {"kept"};
  expected.insert(expected.end(), GetParam().links.begin(), GetParam().links.end());
  EXPECT_EQ(files, expected);
}

// The first case has 47 letters and "..>" as its text but the full 60 characters in its href, so a
// reader of anchor texts would return a name that does not exist. Links that end in "../" are
// dropped even behind a folder, as "sub/../" is, and so are those that begin with "?" or "#". The
// data-href stands before the real href to catch a search that matches the end of a longer
// attribute name. The references &#x41; and &#66; are the hexadecimal and decimal forms of A and
// B.
INSTANTIATE_TEST_SUITE_P(
    Pages, GetUrlFilesTest,
    ::testing::Values(
        LinkCase{"ShortenedAnchorText",
                 "<a href=\"../\">../</a>\n<a href=\"" + kLongName + "\">" + std::string(47, 'L') +
                     "..&gt;</a> 26-Dec-2026 09:50    0\n",
                 {kLongName}},
        LinkCase{"SeveralAnchorsOnOneLine",
                 "<a href=\"a.txt\">A</a> <a href=\"b/\">B</a><a href=\"c.txt\">C</a>\n",
                 {"a.txt", "b/", "c.txt"}},
        LinkCase{"ParentLinksWhereverTheyStand",
                 "<a href=\"x\">x</a><a href=\"../\">Parent</a>\n<a href=\"sub/../\">up</a><a "
                 "href=\"y\">y</a>",
                 {"x", "y"}},
        LinkCase{"SortAndFragmentLinks",
                 "<a href=\"?C=N;O=D\">Name</a> <a href=\"#top\">top</a> <a href=\"z\">z</a>",
                 {"z"}},
        LinkCase{"AttributesAndLetterCase",
                 "<A class=\"f\" HREF=\"one.txt\" title=\"1\">one</A>\n<a data-href=\"no.txt\" "
                 "href=\"two.txt\">two</a>",
                 {"one.txt", "two.txt"}},
        LinkCase{"CharacterReferences",
                 "<a href=\"a&amp;b.txt\">a&amp;b</a><a href=\"&#x41;&#66;.txt\">AB</a>",
                 {"a&b.txt", "AB.txt"}},
        LinkCase{"NoAnchors", "<html><body>Nothing here.</body></html>", {}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// --- pages from a server -------------------------------------------------------------------

class ListingServerTest : public ::testing::Test {
 protected:
  // The order matters: the folder has to exist before the server is started on it, and the
  // hand-written pages come last because their links contain the port the server was given.
  static void SetUpTestSuite() {
    root = std::make_unique<TempFolder>("corvid-listing");
    const fs::path r = root->path();
    // Each file holds its own path, so a listed URL proves itself by what it downloads.
    for (const char* file :
         {"start/a.txt", "start/b.txt", "start/sub/c.txt", "start/sub/deeper/d.txt",
          "start/x y&z.txt", "outside/secret.txt", "loop/x.txt", "broken/a.txt"}) {
      WriteText(r / file, file);
    }
    WriteText(r / "start" / kLongName, "start/" + kLongName);
    fs::create_directories(r / "start/empty");
    // A folder that contains itself through a link: every visit is a new, longer URL.
    fs::create_directory_symlink(".", r / "loop/again");
    // The middle link leads to a folder that does not exist, so a crawl fails after a.txt and
    // before z.txt.
    WriteText(r / "broken/index.html",
              "<a href=\"a.txt\">a.txt</a>\n<a href=\"missing/\">missing/</a>\n<a "
              "href=\"z.txt\">z.txt</a>\n");
    server = std::make_unique<alder::test::ContentServer>(root->path());
    WriteHandPages(r);
  }
  static void TearDownTestSuite() {
    // The server goes first, while the folder it serves still exists.
    server.reset();
    root.reset();
  }

  // Links back up, back into visited folders, out of the start folder, to another host name,
  // port and scheme: a crawl that followed any of the latter would fail on it.
  static void WriteHandPages(const fs::path& r) {
    const std::string port = std::to_string(server->port());
    // Nothing listens on this port, so following the link to it would end in a connection error
    // instead of passing unnoticed.
    const std::string closedPort = std::to_string(UnusedPort());
    // The link "inner/../../outside/" begins like one below the start folder but resolves to
    // /outside/, so a comparison of unresolved text would let the crawl out. one.txt is linked
    // twice and may be listed once.
    WriteText(r / "hand/index.html",
              "<html><body><pre><a href=\"../\">../</a> <a href=\"./\">./</a> <a "
              "href=\"/hand/\">this page</a> "
              "<a href=\"?C=M;O=A\">Last modified</a>\n"
              "<a href=\"one.txt\">one.txt</a><a href=\"two.txt\">two.txt</a>\n"
              "<a href=\"inner/\">inner/</a>\n"
              "<a class=\"file\" href=\"three.txt\" title=\"3\">three.txt</a> <a "
              "href=\"one.txt\">one.txt again</a>\n"
              "<a href=\"/outside/\">outside/</a> <a href=\"../outside/secret.txt\">secret</a> "
              "<a href=\"inner/../../outside/\">outside again</a>\n"
              "<a href=\"http://localhost:" +
                  port +
                  "/hand/elsewhere/\">other host name</a>\n"
                  "<a href=\"http://127.0.0.1:" +
                  closedPort +
                  "/hand/other-port/\">other port</a>\n"
                  "<a href=\"https://127.0.0.1:" +
                  port +
                  "/hand/tls/\">other scheme</a>\n"
                  "</pre></body></html>\n");
    // Each detour here resolves to something already met: "../inner/" is this page and
    // "../one.txt" is /hand/one.txt. "../inner/five/" is new, though it is written as a way up and
    // down again.
    WriteText(
        r / "hand/inner/index.html",
        "<a href=\"../\">../</a> <a href=\"/hand/\">start</a> <a href=\"../inner/\">this page</a> "
        "<a href=\"../one.txt\">one.txt</a>\n<a href=\"four.txt\">four.txt</a> <a "
        "href=\"../inner/five/\">five/</a>\n");
    WriteText(r / "hand/inner/five/index.html",
              "<a href=\"../../inner/\">back up</a><a href=\"six.txt\">six.txt</a>\n");
  }

  // The limits are static settings of Net. Without this reset the small values of the limit tests
  // would cut short the crawls of later tests.
  void TearDown() override {
    Net::set_MaxCrawlDepth(Net::DefaultMaxCrawlDepth);
    Net::set_MaxCrawlPages(Net::DefaultMaxCrawlPages);
  }

  static std::string Url(const std::string& path) { return server->url() + path; }

  static inline std::unique_ptr<TempFolder> root;
  static inline std::unique_ptr<alder::test::ContentServer> server;
  // Not static, so that a test's count of messages does not include those of the tests before it.
  alder::test::LogCapture logs;
};

TEST_F(ListingServerTest, RootFilesAreTheFullNamesOfOnePage) {
  // The names are the hrefs as the page has them: folders keep their "/", and "x y&z.txt" stays
  // percent-encoded as "x%20y%26z.txt".
  EXPECT_EQ(
      SetOf(Net::PingUrlRootFiles(Url("/start/"))),
      (std::set<std::string>{kLongName, "a.txt", "b.txt", "empty/", "sub/", "x%20y%26z.txt"}));
  EXPECT_TRUE(Net::PingUrlRootFiles(Url("/start/empty/")).empty());
}

// With or without the closing "/" (the server redirects), every file below the folder is
// listed once, starts with the URL as given, and downloads the very file it names.
TEST_F(ListingServerTest, CrawlListsEveryFileBelowTheFolder) {
  for (const std::string& start : {Url("/start/"), Url("/start")}) {
    SCOPED_TRACE(start);
    std::vector<std::string> uris;
    Net::PingUrlFileList(start, uris);
    std::set<std::string> contents;
    for (const std::string& uri : uris) {
      // rfind with position 0 is a prefix test. A start without its "/" is expected to gain one,
      // so "/start" gives URLs that begin with "/start/".
      EXPECT_EQ(uri.rfind(start.back() == '/' ? start : start + "/", 0), 0u) << uri;
      contents.insert(Util::Internal::DownloadText(uri).text);
    }
    // The list is counted before the set is compared: six entries with six different contents
    // leave no room for a file listed twice.
    EXPECT_EQ(uris.size(), 6u);
    EXPECT_EQ(contents, (std::set<std::string>{"start/a.txt", "start/b.txt", "start/sub/c.txt",
                                               "start/sub/deeper/d.txt", "start/x y&z.txt",
                                               "start/" + kLongName}));
  }
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(ListingServerTest, CrawlFollowsOnlyLinksBelowTheStartAndVisitsEachFolderOnce) {
  std::vector<std::string> uris;
  // The overload that takes a pointer; the other crawls here pass a reference.
  Net::PingUrlFileList(Url("/hand/"), &uris);
  // The order is depth first: the files below inner/ stand where its link stands on the page, so
  // they come before three.txt, which is linked after it.
  EXPECT_EQ(uris, (std::vector<std::string>{
                      Url("/hand/one.txt"), Url("/hand/two.txt"), Url("/hand/inner/four.txt"),
                      Url("/hand/inner/five/six.txt"), Url("/hand/three.txt")}));
  // A folder met again would have run into the depth limit and said so.
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(ListingServerTest, FolderLinkedIntoItselfEndsAtTheDepthLimit) {
  // The start folder is depth 0, again/ is 1 and again/again/ is 2, so the third again/ is
  // refused. The three visited pages give x.txt once each, the deepest first, because the folder
  // link is followed before the page's own file is taken.
  Net::set_MaxCrawlDepth(2);
  std::vector<std::string> uris;
  Net::PingUrlFileList(Url("/loop/"), uris);
  EXPECT_EQ(uris, (std::vector<std::string>{Url("/loop/again/again/x.txt"),
                                            Url("/loop/again/x.txt"), Url("/loop/x.txt")}));
  // Comparing the whole list also proves that the limit is reported once.
  EXPECT_EQ(logs.Texts(alder::LogType::Warning),
            std::vector<std::string>{"PingUrlFileList: " + Url("/loop/again/again/again/") +
                                     " is deeper than the limit of 2 folders below " +
                                     Url("/loop/") + "; it is not crawled."});
}

TEST_F(ListingServerTest, CrawlStopsAtThePageLimit) {
  // The two pages are /hand/ and /hand/inner/, which leaves five/ as the first folder refused.
  // three.txt is still listed after that, since it stands on a page already fetched.
  Net::set_MaxCrawlPages(2);
  std::vector<std::string> uris;
  Net::PingUrlFileList(Url("/hand/"), uris);
  EXPECT_EQ(uris, (std::vector<std::string>{Url("/hand/one.txt"), Url("/hand/two.txt"),
                                            Url("/hand/inner/four.txt"), Url("/hand/three.txt")}));
  EXPECT_EQ(logs.Texts(alder::LogType::Warning),
            std::vector<std::string>{"PingUrlFileList: the crawl of " + Url("/hand/") +
                                     " reached its limit of 2 pages; " + Url("/hand/inner/five/") +
                                     " and the folders after it are not crawled."});
}

TEST_F(ListingServerTest, FailingPageKeepsWhatWasListedBefore) {
  std::vector<std::string> uris = {"kept"};
  EXPECT_TRUE(ThrowsExactly<WebException>([&] { Net::PingUrlFileList(Url("/broken/"), uris); },
                                          "The remote server returned an error: (404) Not Found."));
  // a.txt was added before the request for missing/ failed. z.txt stands behind the failing link
  // and is not reached.
  EXPECT_EQ(uris, (std::vector<std::string>{"kept", Url("/broken/a.txt")}));
  EXPECT_TRUE(ThrowsExactly<WebException>([] { Net::PingUrlRootFiles(Url("/nowhere/")); },
                                          "The remote server returned an error: (404) Not Found."));
}

TEST_F(ListingServerTest, PingIsTrueOnlyForStatus200AfterRedirects) {
  const struct {
    std::string path;
    bool reachable;
  } cases[] = {
      {"/start/a.txt", true}, {"/start/", true}, {"/start", true}, {"/start/nothing.txt", false}};
  // "/start" counts as reachable because the status is that of the page the redirect leads to. A
  // 404 is an answer and gives false, unlike the failures in the next test.
  for (const auto& c : cases) EXPECT_EQ(Net::PingURI(Url(c.path)), c.reachable) << c.path;
}

TEST(NetListingErrorsTest, RequestFailuresAreErrorsNotFalse) {
  // Here there is no answer whose status could be judged, so PingURI throws instead of returning
  // false.
  const std::string closed = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
  EXPECT_TRUE(ThrowsExactly<WebException>([&] { Net::PingURI(closed); },
                                          "Unable to connect to the remote server"));
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>([] { Net::PingURI(""); },
                                                    "Invalid URI: The URI is empty."));
  EXPECT_TRUE(ThrowsExactly<alder::NotSupportedException>(
      [] { Net::PingURI("file:///etc/hostname"); }, "The URI prefix is not recognized."));
}

TEST(NetListingErrorsTest, MissingArgumentsAreArgumentNull) {
  std::vector<std::string> uris;
  // An empty string stands for a missing URL and is refused as null, not as a malformed address.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>([&] { Net::PingUrlFileList("", uris); },
                                                          "URL is invalid !"));
  // A null list can only be passed through the pointer overload. The error names the list, though
  // no server was set up at this address.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Net::PingUrlFileList("http://127.0.0.1/", nullptr); }, "FileList is invalid !"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>([] { Net::PingUrlRootFiles(""); },
                                                          "URL is invalid !"));
}

}  // namespace
}  // namespace CorvidFramework::test
