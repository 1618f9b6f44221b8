// The index file against a second MessagePack implementation (python3-msgpack): it decodes our
// bytes to the documented layout and packs them back identically, and the shorter, longer and
// sparse forms it writes load as the format says.
#include "framework/Runtime/CacheStorage/Scripts/MessagePack/CacheStorageResolver.hpp"
#include "tests/framework/Runtime/CacheStorage/cache_fixture.hpp"
#include "tests/support/framework/tool_runner.hpp"

namespace CorvidFramework::test {
namespace {

using Core::CacheInfo;
using Core::CacheRequestType;
using Core::CacheStorage;
using Core::StringToValueHttpTime;

// Debian's interpreter, where python3-msgpack lives (a PATH python may be another one).
constexpr const char* kPython = "/usr/bin/python3";

// Adds a running cache and a way to call Python to the base fixture. The file at IndexPath() is
// where the two implementations meet: one test saves it from C++ and reads it in Python, the other
// goes the opposite way.
class CacheIndexPythonTest : public CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    // Has to follow the base set-up, which puts the private folder and the pinned clock in place.
    CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  }
  // With -c the script sees the arguments from sys.argv[1] on. They are passed as separate words,
  // so a path needs no quoting.
  static ToolRun Python(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> command{kPython, "-c", script};
    command.insert(command.end(), args.begin(), args.end());
    return RunTool(command);
  }
  std::string IndexPath() const { return (CacheFolder() / "CacheStoragePackage").string(); }
};

TEST_F(CacheIndexPythonTest, PythonReadsOurLayoutAndPacksTheSameBytes) {
  auto* package = Core::CacheStorageInternal::GetPackage();
  auto info = std::make_shared<CacheInfo>(package, "http://example.invalid/a.png");
  info->eTag = std::make_shared<std::string>("\"5f-1\"");
  // One hour before the pinned clock, in ticks of 100 ns.
  info->lastModified = std::make_shared<StringToValueHttpTime>(now - 3600 * 10'000'000LL);
  info->responseTime = now;
  // One tick before the response, so the script can tell the two fields apart and would notice
  // them swapped.
  info->requestTime = now - 1;
  // Expected in the file as [300, True, False, False]: the max-age first, then the flags, with
  // no-cache as the first of them.
  info->cacheControl = std::make_shared<Core::CacheControl>(
      Core::CacheControl::GetElements("no-cache, max-age=300"));
  info->contentLength = 3;
  package->AddCacheData(info, {1, 2, 3});
  // Writes the index to disk now, as Python reads the file and not the package in memory.
  Core::CacheStorageInternal::SavePackage();

  const auto run =
      Python(R"(
import msgpack, sys
raw = open(sys.argv[1], 'rb').read()
v = msgpack.unpackb(raw, raw=False, strict_map_key=False)
entries, last, size, removing, queue, removed = v
e = entries[0]
print(len(v), len(entries), last, size, removing, queue, removed)
print(len(e), e[0], e[1], e[2] == int(sys.argv[2]), e[3], e[4], e[5] == int(sys.argv[3]) - 1,
      e[6] == int(sys.argv[3]), e[7], e[8], e[9], e[10], e[11])
print(msgpack.packb(v, use_bin_type=True) == raw)
)",
             {IndexPath(), std::to_string(info->lastModified->Ticks()), std::to_string(now)});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output,
            "6 1 1 3 0 [] 0\n"
            "12 http://example.invalid/a.png \"5f-1\" True 0 0 True True 0 0 "
            "[300, True, False, False] 3 1\n"
            "True\n");
}

TEST_F(CacheIndexPythonTest, FormsPythonWritesLoadTolerantly) {
  // The body for the long entry, whose number is 1 and whose content length of 3 matches these
  // bytes.
  alder::test::WriteFile(CacheFolder() / "1", "abc");
  const auto run = Python(R"(
import msgpack, sys
ticks = int(sys.argv[2])
long_entry = ["http://x/long", "", ticks, ticks, 0, ticks, ticks, 7, 0, None, 3, 1, "extra", [1]]
short_entry = ["http://x/short", None, 0, ticks, 0, ticks, ticks, 0, 0, [0, True, False, False]]
package = [[long_entry, short_entry], 1, 3, 0, [], 0, "a seventh element"]
open(sys.argv[1], 'wb').write(msgpack.packb(package, use_bin_type=True))
)",
                          {IndexPath(), std::to_string(now)});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Drops the package that the set-up loaded, so that the next Initialize reads the file Python
  // has just written.
  ResetFramework();
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  ASSERT_EQ(CacheStorage::GetCacheCount(), 2);
  const auto longEntry = Entry("http://x/long");
  ASSERT_TRUE(longEntry);
  EXPECT_EQ(longEntry->index, 1u);
  EXPECT_EQ(longEntry->contentLength, 3);
  ASSERT_TRUE(longEntry->eTag);
  // An empty string in the file stays a present, empty tag, whereas the nil of the short entry
  // comes back as no tag at all.
  EXPECT_EQ(*longEntry->eTag, "");
  EXPECT_EQ(longEntry->lastModified->Ticks(), now);
  // A time of 0 in the file stands for an unset one and loads as absent.
  EXPECT_FALSE(longEntry->expires);
  EXPECT_EQ(Core::ValueOf(longEntry->age), 7);
  EXPECT_EQ(longEntry->state, CacheInfo::State::NONE);
  const auto shortEntry = Entry("http://x/short");
  ASSERT_TRUE(shortEntry);
  EXPECT_FALSE(shortEntry->eTag);
  // The short entry stops after its cache-control element, so the number and the content length
  // are missing from the file and load as 0.
  EXPECT_EQ(shortEntry->index, 0u);
  EXPECT_EQ(shortEntry->contentLength, 0);
  ASSERT_TRUE(shortEntry->cacheControl);
  // An absent max-age comes back as a present 0: asked again every time.
  ASSERT_TRUE(shortEntry->cacheControl->maxAge);
  EXPECT_EQ(shortEntry->cacheControl->maxAge->GetValue(), 0);
  EXPECT_TRUE(shortEntry->IsAlways());
  // Loading an index with unfamiliar forms must leave the body file as it was.
  EXPECT_EQ(alder::test::ReadFile(CacheFolder() / "1"), "abc");
}

}  // namespace
}  // namespace CorvidFramework::test
