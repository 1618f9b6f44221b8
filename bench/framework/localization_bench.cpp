// Localization.GetTextFromIdLanguage over a table of 1,000 ids in the game's two columns, next to
// the plain lookup of the same ids in a std::unordered_map<std::string, std::vector<std::string>>
// with the language's index known beforehand (the reported time holds both). Both answer the
// table's own text without copying it. Counters: "ratio" (module / plain, goal within 2) and
// "allocs_per_lookup" of the module (goal 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

using CorvidFramework::Core::CorvidDataManager;
using CorvidFramework::Core::Localization;
using CorvidFramework::CorvidExcelDataClass::LocalizedStrings;
using CorvidFramework::CorvidExcelDataClass::LocalizedStringsItem;

constexpr int kIds = 1000;
constexpr int kBatch = 1000;

void BM_GetTextFromIdLanguage(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  // Texts of both lengths the game has: short labels and sentences past the small-text size.
  auto table = std::make_shared<LocalizedStrings>();
  std::unordered_map<std::string, std::vector<std::string>> plain;
  std::vector<std::string> ids;
  for (int i = 0; i < kIds; ++i) {
    std::string id = "UI_Text_" + std::to_string(i);
    std::string zh = "文本" + std::to_string(i);
    std::string en = i % 2 ? "Text " + std::to_string(i)
                           : "A longer sentence, number " + std::to_string(i) + ".";
    table->Dict.emplace(
        i, std::make_shared<LocalizedStringsItem>(LocalizedStringsItem{i, id, zh, en}));
    plain.emplace(id, std::vector<std::string>{zh, en});
    ids.push_back(std::move(id));
  }
  // The config module the localization module reads its table from, by name.
  CorvidDataManager config;
  config.p_LocalizedStrings = table;
  Localization local;
  local.LoadSuccess();
  const std::size_t english = 1;

  using Clock = std::chrono::steady_clock;
  Clock::duration moduleTime{};
  Clock::duration plainTime{};
  long allocations = 0;
  long lookups = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    // Batches alternate, so the machine's drift falls on both.
    const auto start = Clock::now();
    const long before = alder::test::g_allocationCount.load();
    for (int k = 0; k < kBatch; ++k) {
      auto text = local.GetTextFromIdLanguage(ids[(next + k) % kIds], "English");
      benchmark::DoNotOptimize(text);
    }
    allocations += alder::test::g_allocationCount.load() - before;
    const auto between = Clock::now();
    for (int k = 0; k < kBatch; ++k) {
      const std::string* text = &plain.find(ids[(next + k) % kIds])->second[english];
      benchmark::DoNotOptimize(text);
    }
    plainTime += Clock::now() - between;
    moduleTime += between - start;
    next = (next + kBatch / 3) % kIds;
    lookups += kBatch;
  }
  state.counters["ratio"] = static_cast<double>(moduleTime.count()) /
                            static_cast<double>(std::max<Clock::rep>(plainTime.count(), 1));
  state.counters["allocs_per_lookup"] =
      static_cast<double>(allocations) / static_cast<double>(std::max(lookups, 1L));
  local.Destroy();
}
BENCHMARK(BM_GetTextFromIdLanguage);

}  // namespace
