// The HTTP cache against nginx: validators and 304s, Expires/max-age, no-store and no-cache,
// errors, deleted body files and a restart.
#include <fstream>
#include <thread>

#include "tests/framework/Runtime/CacheStorage/cache_fixture.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::CacheRequestType;
using Core::CacheStorage;

class CacheNginxTest : public CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    root = folder / "site";
    alder::test::WriteFile(root / "a.txt", "alpha");
    alder::test::WriteFile(root / "b.txt", "bravo");
    server = std::make_unique<alder::test::ContentServer>(root.string());
    CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  }
  void TearDown() override {
    server.reset();
    CacheTest::TearDown();
  }
  std::string Url(const std::string& path) const { return server->url() + path; }
  // GETs of `path` in nginx's access log. nginx writes a line once it has sent the answer, so
  // the line may trail the answer our client already has: the log is read again (a bounded
  // number of times, yielding) until it holds `expected` lines.
  // An empty path counts every GET.
  int Gets(const std::string& path, int expected) const {
    const std::string needle = path.empty() ? "\"GET /" : "\"GET " + path + " ";
    int count = 0;
    for (int attempt = 0; attempt < 100000; ++attempt) {
      count = 0;
      std::ifstream log(server->accessLog());
      for (std::string line; std::getline(log, line);)
        if (line.find(needle) != std::string::npos) ++count;
      if (count >= expected) break;
      std::this_thread::yield();
    }
    return count;
  }
  std::string LastLogLine(int lines) const {
    Gets("", lines);
    std::ifstream log(server->accessLog());
    std::string line, last;
    while (std::getline(log, line)) last = line;
    return last;
  }
  // A change nginx sees: a new modification time (and so a new ETag).
  void Rewrite(const std::string& name, const std::string& text) {
    alder::test::WriteFile(root / name, text);
    fs::last_write_time(root / name, fs::last_write_time(root / name) + std::chrono::seconds(5));
  }

  fs::path root;
  std::unique_ptr<alder::test::ContentServer> server;
};

TEST_F(CacheNginxTest, TwoRequestsInAFrameShareOneGetAnd304KeepsTheFile) {
  Results first, second;
  auto a = CacheStorage::Request(Url("/a.txt"), first.Callback());
  auto b = CacheStorage::Request(Url("/a.txt"), second.Callback());
  EXPECT_TRUE(a->keepWaiting());
  EXPECT_TRUE(b->keepWaiting());
  ASSERT_TRUE(Settle({a, b}));
  ASSERT_EQ(first.got.size(), 1u);
  ASSERT_EQ(second.got.size(), 1u);
  EXPECT_EQ(first.Text(0), "alpha");
  EXPECT_TRUE(first.got[0].UpdateData);
  EXPECT_EQ(first.got[0].Info, second.got[0].Info);
  EXPECT_EQ(Gets("/a.txt", 1), 1);
  const auto entry = Entry(Url("/a.txt"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->index, 1u);
  EXPECT_EQ(alder::test::ReadFile(BodyFile(1)), "alpha");

  // No lifetime: asked again, with validators; the 304 serves the stored body.
  Results again;
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), again.Callback())}));
  ASSERT_EQ(again.got.size(), 1u);
  EXPECT_EQ(again.Text(0), "alpha");
  EXPECT_FALSE(again.got[0].UpdateData);
  EXPECT_EQ(Gets("/a.txt", 2), 2);
  EXPECT_EQ(entry->index, 1u);
  EXPECT_EQ(entry->state, Core::CacheInfo::State::CACHED);
}

TEST_F(CacheNginxTest, SameLengthChangeGetsANewNumberAndQueuesTheOld) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), nullptr)}));
  Rewrite("a.txt", "ALPHA");
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), got.Callback())}));
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_EQ(got.Text(0), "ALPHA");
  EXPECT_TRUE(got.got[0].UpdateData);
  EXPECT_EQ(Entry(Url("/a.txt"))->index, 2u);
  EXPECT_EQ(alder::test::ReadFile(BodyFile(2)), "ALPHA");
  // The old body waits in the queue; the maintenance deletes it one cycle later.
  EXPECT_EQ(CacheStorage::GetRemoveCacheSize(), 5);
  Advance(1.5);
  Step();
  EXPECT_FALSE(fs::exists(BodyFile(1)));
  EXPECT_EQ(CacheStorage::GetRemoveCacheSize(), 0);
}

TEST_F(CacheNginxTest, NoStoreRemovesTheEntryYetDelivers) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/b.txt"), nullptr)}));
  ASSERT_TRUE(Entry(Url("/b.txt")));
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/nostore/b.txt"), got.Callback())}));
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_EQ(got.Text(0), "bravo");
  EXPECT_TRUE(got.got[0].UpdateData);
  EXPECT_FALSE(Entry(Url("/nostore/b.txt")));
  EXPECT_EQ(CacheStorage::GetCacheCount(), 1);
}

TEST_F(CacheNginxTest, FreshEntriesStayOfflineUntilMaxAgePasses) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/expires/a.txt"), nullptr)}));
  ASSERT_EQ(Gets("/expires/a.txt", 1), 1);
  // ONCE: fresh for max-age=60, served from the store without the network.
  for (double step : {1.0, 30.0, 28.0}) {
    Advance(step);
    Results got;
    const auto op = CacheStorage::Request(Url("/expires/a.txt"), got.Callback());
    ASSERT_EQ(got.got.size(), 1u) << "served at once";
    EXPECT_EQ(got.Text(0), "alpha");
    EXPECT_FALSE(op->keepWaiting());
    Step();
  }
  EXPECT_EQ(Gets("/expires/a.txt", 1), 1);
  Advance(2.0);
  Step();  // the next frame's check sees it expired
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/expires/a.txt"), got.Callback())}));
  EXPECT_EQ(Gets("/expires/a.txt", 2), 2);
  EXPECT_EQ(got.Text(0), "alpha");
}

TEST_F(CacheNginxTest, NoCacheAsksEveryTime) {
  for (int i = 1; i <= 3; ++i) {
    Results got;
    ASSERT_TRUE(Settle({CacheStorage::Request(Url("/nocache/a.txt"), got.Callback())}));
    EXPECT_EQ(got.Text(0), "alpha");
    EXPECT_EQ(Gets("/nocache/a.txt", i), i);
  }
}

TEST_F(CacheNginxTest, ErrorsDeliverNothingAndStoreNothing) {
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/missing.txt"), got.Callback())}));
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_FALSE(got.got[0].IsSuccess());
  EXPECT_FALSE(Entry(Url("/missing.txt")));
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(CacheNginxTest, DeletedBodyIsFetchedAgainForTheFirstCallers) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), nullptr)}));
  fs::remove(BodyFile(1));
  // The entry is due (no lifetime) and asks with validators; nginx answers 304, and the
  // missing body makes one unconditional GET whose answer reaches this caller.
  Results got;
  auto op = CacheStorage::Request(Url("/a.txt"), got.Callback());
  for (int i = 0; i < 4000 && got.got.empty(); ++i) {
    alder::WebService::Pump(5);
    Step();
  }
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_EQ(got.Text(0), "alpha");
  EXPECT_EQ(Gets("/a.txt", 3), 3);
  EXPECT_EQ(alder::test::ReadFile(BodyFile(1)), "alpha");
  EXPECT_EQ(Entry(Url("/a.txt"))->index, 1u);
}

TEST_F(CacheNginxTest, EntryClearedWhileInFlightReachesItsCallersThroughTheRepeat) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), nullptr)}));
  Results got;
  auto op = CacheStorage::Request(Url("/a.txt"), got.Callback());
  // The conditional GET is out; the entry leaves the index and its body goes.
  CacheStorage::ClearCache();
  for (int i = 0; i < 4000 && got.got.empty(); ++i) {
    alder::WebService::Pump(5);
    Step();
  }
  // The 304 finds no body, and the repeat is made under a new entry: its answer must still
  // reach the caller of the first request.
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_EQ(got.Text(0), "alpha");
  EXPECT_EQ(Gets("/a.txt", 3), 3);
  const auto entry = Entry(Url("/a.txt"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->index, 2u);
}

TEST_F(CacheNginxTest, SameLengthAnswerForAnEntryThatLeftTheIndexIsStoredAnew) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), nullptr)}));
  Rewrite("a.txt", "ALPHA");
  Results got;
  auto op = CacheStorage::Request(Url("/a.txt"), got.Callback());
  CacheStorage::ClearCache();
  ASSERT_TRUE(Settle({op}));
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_EQ(got.Text(0), "ALPHA");
  EXPECT_TRUE(got.got[0].UpdateData);
  // Stored under a new number and named by the index, not written into file 1 for nobody.
  const auto entry = Entry(Url("/a.txt"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->index, 2u);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"2"});
}

TEST_F(CacheNginxTest, CallbackAddedDuringDeliveryGetsTheNextResult) {
  Results second;
  Core::CacheOperation again;
  CacheResultCallback first([&](const CacheResult&) {
    again = CacheStorage::Request(Url("/a.txt"), CacheRequestType::ALWAYS, second.Callback());
  });
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), first)}));
  ASSERT_TRUE(again);
  ASSERT_TRUE(Settle({again}));
  // Once, from the second GET: not dropped by the delivery it was added in, nor part of it.
  ASSERT_EQ(second.got.size(), 1u);
  EXPECT_EQ(second.Text(0), "alpha");
  EXPECT_FALSE(second.got[0].UpdateData) << "the 304 of the second GET";
  EXPECT_EQ(Gets("/a.txt", 2), 2);
}

TEST_F(CacheNginxTest, RestartServesOfflineAndRevalidatesWithRfc1123Date) {
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), nullptr)}));
  engine().SimulateFocus(false);
  ASSERT_TRUE(fs::exists(CacheFolder() / "CacheStoragePackage"));
  EXPECT_FALSE(Core::CacheStorageInternal::IsDirty());

  ResetFramework();
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  ASSERT_EQ(CacheStorage::GetCacheCount(), 1);
  alder::Application::set_internetReachability(alder::NetworkReachability::NotReachable);
  Results offline;
  CacheStorage::Request(Url("/a.txt"), CacheRequestType::ALWAYS, offline.Callback());
  ASSERT_EQ(offline.got.size(), 1u);
  EXPECT_EQ(offline.Text(0), "alpha");
  EXPECT_EQ(Gets("/a.txt", 1), 1);

  alder::Application::set_internetReachability(
      alder::NetworkReachability::ReachableViaLocalAreaNetwork);
  Results online;
  ASSERT_TRUE(Settle({CacheStorage::Request(Url("/a.txt"), online.Callback())}));
  EXPECT_EQ(online.Text(0), "alpha");
  EXPECT_FALSE(online.got[0].UpdateData);
  EXPECT_EQ(Gets("/a.txt", 2), 2);
  const std::string last = LastLogLine(2);
  EXPECT_NE(last.find("\" 304 "), std::string::npos) << last;
}

}  // namespace
}  // namespace CorvidFramework::test
