// Freshness rules by hand-worked values, the index file byte for byte and damaged, and the
// answers a static server will not give (a 304 to an unconditional GET, a stall).
#include <sys/resource.h>

#include <csignal>
#include <random>

#include "framework/Runtime/CacheStorage/Scripts/MessagePack/CacheStorageResolver.hpp"
#include "tests/framework/Runtime/CacheStorage/cache_fixture.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/web/http_test_server.hpp"
#include "tests/support/web/loopback.hpp"

namespace CorvidFramework::test {
namespace {

using Core::CacheInfo;
using Core::CacheRequestType;
using Core::CacheStorage;
using Core::StringToValueHttpTime;
using Core::StringToValueInt;
// Times are in ticks of 100 ns, ten million to the second, so `now - 2 * kSecond` is two seconds
// ago.
constexpr std::int64_t kSecond = 10'000'000;

class CacheRulesTest : public CacheTest {};

TEST_F(CacheRulesTest, ResidentTimeCountsFromOurAnswerTimeNotTheServersDate) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  CacheInfo info;
  info.requestTime = now - 2 * kSecond;
  info.responseTime = now;
  info.date = std::make_shared<StringToValueHttpTime>(now - 10 * kSecond);
  // Initial age max(10, 2); a Date 10 s behind must not count a second time.
  EXPECT_EQ(info.GetCurrentAge(), 10);
  // The five seconds are added to the initial age, 10 + 5 = 15; counting them from the Date, by
  // then 15 s back, would give 25.
  Advance(5);
  EXPECT_EQ(info.GetCurrentAge(), 15);
}

TEST_F(CacheRulesTest, LifetimesSaturateInsteadOfWrapping) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  struct Case {
    const char* expires;
    const char* cacheControl;
    int lifetime;
  };
  // 2147483647 seconds is about 68 years, so an Expires in 9999 ends at the top of int instead of
  // wrapping to some other number. The last row shows that max-age wins when both are present, and
  // the empty element between the two commas is skipped without losing the max-age after it.
  const Case cases[] = {
      {"0", nullptr, 0},  // does not parse: tick 0, long before the Date
      {nullptr, "max-age=abc", 0},
      {nullptr, "max-age = 5", 0},  // no max-age directive at all
      {nullptr, "no-cache, , max-age=5", 5},
      {"Fri, 31 Dec 9999 23:59:59 GMT", nullptr, 2147483647},
      {"Fri, 31 Dec 9999 23:59:59 GMT", "max-age=60", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expires ? c.expires : "") + "|" +
                 (c.cacheControl ? c.cacheControl : ""));
    CacheInfo info;
    info.responseTime = now;
    info.date = std::make_shared<StringToValueHttpTime>(now);
    if (c.expires) info.expires = StringToValueHttpTime::FromText(c.expires);
    if (c.cacheControl)
      info.cacheControl =
          std::make_shared<Core::CacheControl>(Core::CacheControl::GetElements(c.cacheControl));
    EXPECT_EQ(info.GetFreshnessLifeTime(), c.lifetime);
  }
}

TEST_F(CacheRulesTest, EmptyIndexIsSevenBytes) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  Core::CacheStorageInternal::SavePackage();
  EXPECT_EQ(alder::test::ReadFileBytes(CacheFolder() / "CacheStoragePackage"),
            (std::vector<std::uint8_t>{0x96, 0x90, 0x00, 0x00, 0x00, 0x90, 0x00}));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"CacheStoragePackage"});
}

// One entry with a body, written by the cache itself, then damaged in every way.
class DamagedIndexTest : public CacheRulesTest {
 protected:
  // Returns the bytes of a valid index with one entry and leaves that index and body file 1 in the
  // folder. The reset at the end drops the cache in memory, so that the next Initialize has to
  // load from what lies on disk.
  std::vector<std::uint8_t> GoodIndex() {
    CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
    auto* package = Core::CacheStorageInternal::GetPackage();
    auto info = std::make_shared<CacheInfo>(package, "http://example.invalid/a");
    info->eTag = std::make_shared<std::string>("\"v1\"");
    info->lastModified = std::make_shared<StringToValueHttpTime>(now);
    info->responseTime = now;
    info->contentLength = 5;
    package->AddCacheData(info, {'a', 'l', 'p', 'h', 'a'});
    Core::CacheStorageInternal::SavePackage();
    auto bytes = alder::test::ReadFileBytes(CacheFolder() / "CacheStoragePackage");
    ResetFramework();
    return bytes;
  }
  // Starts on `bytes` as the index: a damaged one gives the warning, an empty cache and no
  // body file left behind.
  void ExpectRefused(const std::vector<std::uint8_t>& bytes) {
    alder::test::WriteFile(CacheFolder() / "CacheStoragePackage", bytes);
    // The index is read inside Initialize, so the capture has to exist before that call to see the
    // warning.
    alder::test::LogCapture capture;
    CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
    const auto warnings = capture.Texts(alder::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].ends_with("（Load）")) << warnings[0];
    EXPECT_EQ(CacheStorage::GetCacheCount(), 0);
    EXPECT_FALSE(fs::exists(BodyFile(1)));
    ResetFramework();
  }
};

TEST_F(DamagedIndexTest, GoodIndexLoadsAndUnnamedFilesGo) {
  const auto bytes = GoodIndex();
  alder::test::WriteFile(BodyFile(7), "stray");
  alder::test::WriteFile(CacheFolder() / "CacheStoragePackage.tmp", "cut");
  auto appended = bytes;
  appended.push_back(0xc1);  // bytes after the value are ignored
  alder::test::WriteFile(CacheFolder() / "CacheStoragePackage", appended);
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  ASSERT_EQ(CacheStorage::GetCacheCount(), 1);
  const auto entry = Entry("http://example.invalid/a");
  EXPECT_EQ(*entry->eTag, "\"v1\"");
  EXPECT_EQ(entry->lastModified->Ticks(), now);
  // Body 1 stays because the loaded entry names it, so which files may go is known only once the
  // index is read.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"1", "CacheStoragePackage"}));
}

TEST_F(DamagedIndexTest, TruncatedAtEveryByte) {
  const auto bytes = GoodIndex();
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    ExpectRefused(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + length));
  }
}

TEST_F(DamagedIndexTest, HostileValues) {
  // Called for what it leaves behind: body file 1, which the first refused start has to remove.
  // Its return value is not needed.
  GoodIndex();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Several rows are the seven bytes of the empty index with one value swapped: the nil list has
  // 0xc0 in place of the first 0x90, the negative size has 0xff as its fourth byte. The rest is as
  // in a good index, so that one value must cause the refusal. The first row claims 4294967295
  // elements and then ends.
  const Case cases[] = {
      {"count 2^32-1", {0x96, 0xdd, 0xff, 0xff, 0xff, 0xff}},
      {"nil package", {0xc0}},
      {"nil list", {0x96, 0xc0, 0x00, 0x00, 0x00, 0x90, 0x00}},
      {"nil element", {0x96, 0x91, 0xc0, 0x00, 0x00, 0x00, 0x90, 0x00}},
      {"text for the last number", {0x96, 0x90, 0xa1, 'x', 0x00, 0x00, 0x90, 0x00}},
      {"negative size", {0x96, 0x90, 0x00, 0xff, 0x00, 0x90, 0x00}},
      {"ticks past 9999",
       {0x96, 0x90, 0x00, 0x00, 0x00, 0x90, 0xcf, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
      {"a map", {0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.bytes);
  }
  std::mt19937 random(12);
  for (int i = 0; i < 200; ++i) {
    std::vector<std::uint8_t> bytes(1 + random() % 64);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    bytes[0] = 0x96;
    alder::test::WriteFile(CacheFolder() / "CacheStoragePackage", bytes);
    alder::test::LogCapture capture;
    CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
    // Random bytes may happen to read; they must never crash or leave a body file.
    EXPECT_FALSE(fs::exists(BodyFile(1)));
    ResetFramework();
  }
}

class CacheServerTest : public CacheRulesTest {
 protected:
  alder::test::HttpTestServer server;
};

TEST_F(CacheServerTest, NotModifiedToAnUnconditionalGetIsAFailureNotALoop) {
  // The first request has no stored entry and so no validator to send, and a 304 then refers to
  // nothing the cache could deliver. Asking again would bring the same 304 without end.
  server.Answer("/odd", alder::test::HttpAnswer(304));
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(server.Url("/odd"), got.Callback())}));
  for (int i = 0; i < 5; ++i) Step();
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_FALSE(got.got[0].IsSuccess());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(CacheServerTest, NoStoreForACachedUrlRemovesItYetDelivers) {
  // The handler holds a reference and reads the flag for each request, so flipping it changes the
  // next answer for the same URL.
  bool noStore = false;
  server.Answer("/doc", [&](const alder::test::RecordedRequest&) {
    auto answer =
        alder::test::HttpAnswer(200, noStore ? "second" : "first").WithHeader("ETag", "\"1\"");
    if (noStore) answer.WithHeader("Cache-Control", "no-store");
    return answer;
  });
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ALWAYS, 0, 1);
  ASSERT_TRUE(Settle({CacheStorage::Request(server.Url("/doc"), nullptr)}));
  ASSERT_TRUE(Entry(server.Url("/doc")));
  noStore = true;
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(server.Url("/doc"), got.Callback())}));
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_EQ(got.Text(0), "second");
  EXPECT_TRUE(got.got[0].UpdateData);
  EXPECT_FALSE(Entry(server.Url("/doc")));
  // Five bytes is the length of "first"; "second", with six, was delivered but not stored.
  EXPECT_EQ(CacheStorage::GetRemoveCacheSize(), 5) << "the old body waits in the queue";
  // The next request starts from a new entry, without validators.
  noStore = false;
  ASSERT_TRUE(Settle({CacheStorage::Request(server.Url("/doc"), nullptr)}));
  // The old ETag went with its entry. Sending it would invite a 304 for a body the cache no longer
  // offers.
  EXPECT_EQ(server.Requests().back().Header("If-None-Match"), std::nullopt);
  // The number 1 is not given out again: the old body went into the removal queue under it, and a
  // new entry numbered 1 would share its file.
  EXPECT_EQ(Entry(server.Url("/doc"))->index, 2u);
}

TEST_F(CacheServerTest, StalledServerFailsWithinTheStallTimeOut) {
  Core::CacheStorageLimits limits;
  limits.web.stallTimeout = 1;
  Core::CacheStorageImplement::SetLimits(limits);
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  // This listener gives no answer, so the request has to end by a time limit, and the failure must
  // still reach the callback once.
  alder::test::SilentListener silent;
  Results got;
  ASSERT_TRUE(Settle({CacheStorage::Request(silent.Url("/stall"), got.Callback())}));
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_FALSE(got.got[0].IsSuccess());
}

TEST_F(CacheServerTest, BodyOverTheCapIsRefusedAndNothingStored) {
  Core::CacheStorageLimits limits;
  limits.web.maxBodyBytes = 1024;
  Core::CacheStorageImplement::SetLimits(limits);
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  // One byte over the cap of 1024 against exactly 1024: the cap itself is still allowed.
  server.Answer("/big", alder::test::HttpAnswer(200, std::string(1025, 'x')));
  server.Answer("/fits",
                alder::test::HttpAnswer(200, std::string(1024, 'x')).WithHeader("ETag", "\"1\""));
  Results big, fits;
  ASSERT_TRUE(Settle({CacheStorage::Request(server.Url("/big"), big.Callback()),
                      CacheStorage::Request(server.Url("/fits"), fits.Callback())}));
  ASSERT_EQ(big.got.size(), 1u);
  EXPECT_FALSE(big.got[0].IsSuccess());
  EXPECT_FALSE(Entry(server.Url("/big")));
  ASSERT_EQ(fits.got.size(), 1u);
  EXPECT_EQ(fits.got[0].Data->size(), 1024u);
  // The name 1 shows that the refused body used up no number, though it was requested first. The
  // index is absent because nothing has saved it yet; bodies go to disk before it.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"1"});
}

// A save cut short (here by the file size limit, as a full disk or a kill would) leaves the
// previous index whole, and the body it did not name yet is swept at the next start.
TEST_F(CacheServerTest, CutSaveLeavesThePreviousIndex) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  auto* package = Core::CacheStorageInternal::GetPackage();
  auto add = [&](const std::string& url) {
    auto info = std::make_shared<CacheInfo>(package, url);
    info->contentLength = 1;
    package->AddCacheData(info, {'x'});
  };
  add("http://example.invalid/first-entry-with-a-long-address");
  Core::CacheStorageInternal::SavePackage();
  const auto saved = alder::test::ReadFileBytes(CacheFolder() / "CacheStoragePackage");
  add("http://example.invalid/second-entry-with-a-long-address");
  alder::test::LogCapture capture;
  {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process, so the save can report it.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit goes down: an ordinary process may raise that again, but not a lowered
    // hard limit.
    rlimit small = old;
    // Eight bytes of room beyond the old index are too few for a second entry with its long
    // address, so the write breaks off partway.
    small.rlim_cur = saved.size() + 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Losing focus triggers the save. The limit and the signal action hold for the whole process,
    // so both are put back right after it.
    engine().SimulateFocus(false);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, SIG_DFL);
  }
  const auto warnings = capture.Texts(alder::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].ends_with("（Save）")) << warnings[0];
  // Still dirty, so the second entry is not taken as saved and a later save can write it.
  EXPECT_TRUE(Core::CacheStorageInternal::IsDirty());
  EXPECT_EQ(alder::test::ReadFileBytes(CacheFolder() / "CacheStoragePackage"), saved);

  ResetFramework();
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  // One entry, not two: the reset does not save the dirty package, and the start reads the
  // previous index.
  EXPECT_EQ(CacheStorage::GetCacheCount(), 1);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"1", "CacheStoragePackage"}));
}

TEST_F(CacheServerTest, ThrowingChangeListenerLeavesTheOthersAndTheSave) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  int heard = 0;
  // The throwing listener is added first, so that the second one is heard only if the exception
  // does not end the round of calls.
  CacheStorage::AddChangeCacheEvnet(
      alder::Delegate<void()>([] { throw alder::Exception("boom"); }));
  CacheStorage::AddChangeCacheEvnet(alder::Delegate<void()>([&] { ++heard; }));
  alder::test::LogCapture capture;
  Core::CacheStorageInternal::SavePackage();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(capture.Contains(alder::LogType::Error, "boom"));
  EXPECT_TRUE(fs::exists(CacheFolder() / "CacheStoragePackage"));
}

TEST_F(CacheServerTest, NotStartedErrorsNameTheClass) {
  alder::test::LogCapture capture;
  EXPECT_EQ(CacheStorage::Request("http://x/", nullptr), nullptr);
  EXPECT_EQ(CacheStorage::GetMaxCount(), 0);
  EXPECT_EQ(Core::CacheStorageInternal::GetLastIndex(), 0u);
  EXPECT_EQ(capture.Texts(alder::LogType::Error),
            (std::vector<std::string>{
                "Not initializedCacheStorageImplementCorvidFramework.Core.CacheStorageImplement",
                "Not initializedCacheStorageIntenalCorvidFramework.Core.CacheStorageInternal"}));
}

}  // namespace
}  // namespace CorvidFramework::test
