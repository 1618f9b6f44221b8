/*
 * Runs the cache in a temporary folder of its own, under a clock that stands still between calls
 * to Advance. A test passes Results::Callback() along with a request, lets Settle turn the web
 * service and the frame loop until the operations are answered, and then reads the collected
 * results, the index entry and the body files. The base class is set up before the folder and the
 * clock are put in place.
 */
#pragma once
// The HTTP cache under test: a private persistent folder, the UTC clock pinned to a value the
// test advances, and helpers that collect results and run frames until the answers are in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/datetime.hpp"
#include "engine/web/web_service.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheStorage.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageInternal.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace CorvidFramework::test {

namespace fs = std::filesystem;
using Core::CacheResult;
using Core::CacheResultCallback;

struct Results {
  std::vector<CacheResult> got;
  CacheResultCallback Callback() {
    // The callback captures this object, so a Results must stay in place until its last answer has
    // arrived.
    return CacheResultCallback([this](const CacheResult& r) { got.push_back(r); });
  }
  std::string Text(std::size_t i) const {
    return got.at(i).Data ? got.at(i).GetTextData() : "<none>";
  }
};

class CacheTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // Process id and test name keep test processes running at the same time out of each other's
    // folders.
    folder = fs::temp_directory_path() /
             ("cache-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    alder::Application::SetPersistentDataPath(folder.string());
    now = alder::DateTime::UtcNow().Ticks();
    alder::DateTime::SetClockOverride([this] { return now; });
  }
  void TearDown() override {
    // The base is torn down while the pinned clock and the folder still exist; both go afterwards.
    CorvidTest::TearDown();
    alder::DateTime::ClearClockOverride();
    fs::remove_all(folder);
  }
  // A tick is 100 ns, so 1.5 s adds 15,000,000.
  void Advance(double seconds) { now += static_cast<std::int64_t>(seconds * 10'000'000); }
  // Frames until every listed operation has been answered.
  static bool Settle(const std::vector<Core::CacheOperation>& operations) {
    // The bound turns an answer that does not come into a false return instead of a hang. A null
    // operation counts as answered.
    for (int i = 0; i < 4000; ++i) {
      bool waiting = false;
      for (const auto& op : operations) waiting = waiting || (op && op->keepWaiting());
      if (!waiting) return true;
      alder::WebService::Pump(5);
      Step();
    }
    return false;
  }
  fs::path CacheFolder() const { return folder / "CacheStorage"; }
  fs::path BodyFile(std::uint64_t number) const { return CacheFolder() / std::to_string(number); }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    if (fs::exists(CacheFolder()))
      for (const auto& e : fs::directory_iterator(CacheFolder()))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::shared_ptr<Core::CacheInfo> Entry(const std::string& url) {
    return Core::CacheStorageInternal::GetCacheInfo(url);
  }

  fs::path folder;
  std::int64_t now = 0;
};

}  // namespace CorvidFramework::test
