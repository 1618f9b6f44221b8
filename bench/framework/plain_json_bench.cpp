// Util::PlainJson on the two documents the content pipeline keeps as JSON, the version record
// and a bundle map of 1,000 entries, next to nlohmann-json doing the same work its own way
// (its to_json/from_json conversions, dump and parse). The parse-only and dump-only figures
// show how much of either side is the library's text handling.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace benchjson {

// The member names double as JSON keys and appear in two lists below, one for each library. A new
// field has to go into both, or the two sides no longer do the same work.
struct GameVersion {
  std::string Version;
  std::string AssetRemoteAddress;
  bool EnableHotUpdate = false;
  std::vector<std::string> HotUpdateVersion;
  bool EnablePackage = false;
  std::vector<std::string> SubPackage;
};
// Has to stay in the type's own namespace, where argument-dependent lookup finds the generated
// to_json and from_json. This variant reads with at(), so a missing key throws instead of leaving
// the default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GameVersion, Version, AssetRemoteAddress, EnableHotUpdate,
                                   HotUpdateVersion, EnablePackage, SubPackage)

struct AssetMapping {
  std::string AbName;
  std::vector<std::string> AssetPath;
  std::string Version;
  // A decimal number kept as text, so it is written and parsed as a quoted string.
  std::string Size;
  std::string MD5;
  std::string Package;
  std::string Updated;
};
// nlohmann::json sorts object keys, so its text puts MD5 before Version whatever the order given
// here.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AssetMapping, AbName, AssetPath, Version, Size, MD5, Package,
                                   Updated)

using BundleMap = std::map<std::string, AssetMapping>;

}  // namespace benchjson

ALDER_TYPE(benchjson::GameVersion, void, "Bench.GameVersion",
           fields(Version, AssetRemoteAddress, EnableHotUpdate, HotUpdateVersion, EnablePackage,
                  SubPackage));
ALDER_TYPE(benchjson::AssetMapping, void, "Bench.AssetMapping",
           fields(AbName, AssetPath, Version, Size, MD5, Package, Updated));

namespace {

using benchjson::BundleMap;
using benchjson::GameVersion;
using CorvidFramework::Util::PlainJson;

// Positional initialization: the values follow the member order, and swapping the two bools or the
// two lists would still compile.
GameVersion MakeVersion() {
  return {"1.4.12", "https://cdn.example.com/platformer", true, {"1.4.10", "1.4.11"},
          true,     {"Level5", "Level6", "Extras"}};
}

BundleMap MakeBundleMap() {
  BundleMap map;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = std::to_string(i);
    // Entry 35, for example, gets pack_1.ab (35 / 20), version 1.4.9 (35 % 13), size 21295,
    // package Level5 and Updated "1". Entry 1 gets pack_0.ab with Package and Updated both empty,
    // so the parsers meet empty strings too.
    map["Assets/Art/Sprites/item_" + id + ".png"] = {
        "sprites/pack_" + std::to_string(i / 20) + ".ab",
        {"assets/art/sprites/item_" + id + ".png"},
        "1.4." + std::to_string(i % 13),
        std::to_string(20000 + i * 37),
        "9e107d9d372bb6826bd81d3542a419d6",
        i % 5 == 0 ? "Level5" : "",
        i % 7 == 0 ? "1" : ""};
  }
  return map;
}

// T is deduced from the captured value, so one body serves both the single record and the map.
template <class T>
void BM_PlainJson_ToJson(benchmark::State& state, const T& value) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainJson::ToJson(value));
  // The extra ToJson call that measures the text runs after the loop, outside the timing.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * PlainJson::ToJson(value).size()));
}

template <class T>
void BM_Nlohmann_ToJsonAndDump(benchmark::State& state, const T& value) {
  // Each pass builds the tree and then prints it, the counterpart of ToJson's single call.
  // Subtracting the DumpOnly time gives roughly the cost of building the tree.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json(value).dump());
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * nlohmann::json(value).dump().size()));
}

template <class T>
void BM_Nlohmann_DumpOnly(benchmark::State& state, const T& value) {
  // Built once before the loop. The = form matters, as brace initialization of a json value can
  // wrap it in a one-element array.
  const nlohmann::json tree = value;
  for (auto _ : state) benchmark::DoNotOptimize(tree.dump());
}

template <class T>
void BM_PlainJson_ToObject(benchmark::State& state, const T& value) {
  // Each library reads text it wrote itself, so the byte rates rest on each side's own text
  // length.
  const std::string text = PlainJson::ToJson(value);
  // T is named explicitly because it appears only in the result and can't be deduced from the
  // text.
  for (auto _ : state) benchmark::DoNotOptimize(PlainJson::ToObject<T>(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <class T>
void BM_Nlohmann_ParseAndFromJson(benchmark::State& state, const T& value) {
  const std::string text = nlohmann::json(value).dump();
  // parse builds a whole tree and get<T>() then copies it into the struct or map; both steps and
  // the tree's destruction are timed.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text).get<T>());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <class T>
void BM_Nlohmann_ParseOnly(benchmark::State& state, const T& value) {
  const std::string text = nlohmann::json(value).dump();
  // The tree is dropped unconverted, so the gap to ParseAndFromJson is about what from_json costs.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

// Defined ahead of the registrations that name them, and const, so every benchmark reads the same
// input.
const GameVersion kVersion = MakeVersion();
const BundleMap kBundleMap = MakeBundleMap();

// The second argument becomes the name's suffix, as in BM_PlainJson_ToJson/Version, and can be
// used to filter a run.
BENCHMARK_CAPTURE(BM_PlainJson_ToJson, Version, kVersion);
BENCHMARK_CAPTURE(BM_Nlohmann_ToJsonAndDump, Version, kVersion);
BENCHMARK_CAPTURE(BM_Nlohmann_DumpOnly, Version, kVersion);
BENCHMARK_CAPTURE(BM_PlainJson_ToObject, Version, kVersion);
BENCHMARK_CAPTURE(BM_Nlohmann_ParseAndFromJson, Version, kVersion);
BENCHMARK_CAPTURE(BM_Nlohmann_ParseOnly, Version, kVersion);

// The 1000 in the label is plain text; it has to be changed by hand along with the loop bound in
// MakeBundleMap.
BENCHMARK_CAPTURE(BM_PlainJson_ToJson, BundleMap1000, kBundleMap);
BENCHMARK_CAPTURE(BM_Nlohmann_ToJsonAndDump, BundleMap1000, kBundleMap);
BENCHMARK_CAPTURE(BM_Nlohmann_DumpOnly, BundleMap1000, kBundleMap);
BENCHMARK_CAPTURE(BM_PlainJson_ToObject, BundleMap1000, kBundleMap);
BENCHMARK_CAPTURE(BM_Nlohmann_ParseAndFromJson, BundleMap1000, kBundleMap);
BENCHMARK_CAPTURE(BM_Nlohmann_ParseOnly, BundleMap1000, kBundleMap);

}  // namespace
