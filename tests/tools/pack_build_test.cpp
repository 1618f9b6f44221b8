// What `alder-pack build` writes for the test content set: the packaged bundles and their
// manifest, the built-in records, the content-server tree, and the version bookkeeping of an
// incremental build. Outputs are read back with the engine's own readers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/asset_bundle_manifest.hpp"
#include "engine/assets/audio_clip.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/texture2d.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"
#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;
using CorvidFramework::Core::FileTools;
using nlohmann::ordered_json;

// Adds JSON helpers to the pack fixture. They parse into ordered_json, which keeps members in the
// order of the file, so the tests can check the order in which the tool wrote its keys as well as
// the values.
class PackBuildTest : public PackTest {
 protected:
  // Malformed text makes parse throw, which ends the test as a failure instead of yielding an
  // empty object.
  static ordered_json ReadJson(const fs::path& path) { return ordered_json::parse(ReadFile(path)); }
  static std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
  }
  // AbName -> Version, over every entry of a bundle map.
  static std::map<std::string, std::string> VersionsByBundle(const ordered_json& map) {
    std::map<std::string, std::string> versions;
    // Assets of one bundle share a key, so the last entry read sets the version: hero and
    // hero_idle both write the slot of common.bundle, and seven assets give five bundles.
    for (const auto& [name, entry] : map.items()) versions[entry["AbName"]] = entry["Version"];
    return versions;
  }
};

TEST_F(PackBuildTest, BundleMapDescribesEveryAssetAndItsBundleFile) {
  const fs::path out = scratch() / "out";
  // The server folder is requested because extra.bundle is not among the installed bundles; its
  // size and MD5 are checked against the copy in the server tree.
  const PackRun run = Build("v1", out, {"--server", (scratch() / "server").string()});
  const fs::path bundles = out / "StreamingAssets/AssetBundles/Android";
  const ordered_json map = ReadJson(out / "Resources/AssetBundleMap.json");

  // Asset name -> (bundle, path inside it, package).
  const std::map<std::string, std::vector<std::string>> expected{
      {"Level1", {"level.bundle", "scenes/Level1.scene.json", ""}},
      {"bonus", {"extra.bundle", "extra/bonus.txt", "extra"}},
      {"button", {"ui.bundle", "ui/button.template.json", ""}},
      {"hero", {"common.bundle", "images/hero.png", ""}},
      {"hero_idle", {"common.bundle", "images/hero_idle.sprite.json", ""}},
      {"jump", {"audio.bundle", "sounds/jump.wav", ""}},
      {"title", {"ui.bundle", "ui/title.txt", ""}},
  };
  // This must stop the test on a mismatch: map is const, and indexing a const JSON object with a
  // missing key below would be undefined. The order is by byte value, so the capital in Level1
  // comes before every lowercase name.
  ASSERT_EQ(Keys(map), (std::vector<std::string>{"Level1", "bonus", "button", "hero", "hero_idle",
                                                 "jump", "title"}));
  for (const auto& [name, want] : expected) {
    SCOPED_TRACE(name);
    const ordered_json& entry = map[name];
    // The key list also fixes the order of the fields within an entry, not just their presence.
    EXPECT_EQ(Keys(entry), (std::vector<std::string>{"AbName", "AssetPath", "Version", "Size",
                                                     "MD5", "Package", "Updated"}));
    EXPECT_EQ(entry["AbName"], want[0]);
    // The path is stored as an array, here with a single element, which is why readers of the map
    // take element 0.
    EXPECT_EQ(entry["AssetPath"], ordered_json::array({want[1]}));
    EXPECT_EQ(entry["Version"], "1.0.0");
    EXPECT_EQ(entry["Package"], want[2]);
    EXPECT_EQ(entry["Updated"], "");
    // Sub-package bundles are measured where the server keeps them; the others as installed.
    const fs::path file = want[2].empty()
                              ? bundles / want[0]
                              : scratch() / "server/HotUpdate_1.0.0/AssetBundles/Android" / want[0];
    // Size is written as a decimal string, so a file of 812 bytes must give "812" and not the
    // number 812.
    EXPECT_EQ(entry["Size"], std::to_string(fs::file_size(file)));
    EXPECT_EQ(entry["MD5"], FileTools::CreateMd5ForFile(file.string()));
  }
  // One progress line per bundle in the rules' order, then the summary.
  std::vector<std::string> lines;
  // Splits the output at newlines and drops them: "a\nb\n" gives "a" and "b". Text after the last
  // newline would not be collected, so the summary line has to end with one to be counted.
  for (std::size_t at = 0, next; (next = run.out.find('\n', at)) != std::string::npos;
       at = next + 1) {
    lines.push_back(run.out.substr(at, next - at));
  }
  const std::vector<std::string> progress{
      "[1/5] common.bundle  2 assets", "[2/5] ui.bundle  2 assets", "[3/5] audio.bundle  1 asset",
      "[4/5] level.bundle  1 asset", "[5/5] extra.bundle  1 asset"};
  // Five progress lines and one summary make six. The test stops here on any other count, since
  // the code below reads lines up to index 5 without a check.
  ASSERT_EQ(lines.size(), progress.size() + 1) << run.out;
  // Matches two spaces, a whole number with at most one decimal digit, a space and a unit, such as
  // "  812 B" or "  1.5 KiB". The sizes themselves are left open, so a change in bundle contents
  // does not break the test.
  const std::regex size("  [0-9]+(\\.[0-9])? (B|KiB|MiB)");
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, progress[i].size()), progress[i]);
    // What follows the fixed prefix must be the size and nothing else, as regex_match covers the
    // whole string. The fifth line also names its package, so that ending is cut first: "  812 B
    // package extra" becomes "  812 B". If the ending were absent, rfind would give npos and the
    // rest would stay whole; the check after the loop catches that case.
    const std::string rest = lines[i].substr(progress[i].size());
    EXPECT_TRUE(
        std::regex_match(i == 4 ? rest.substr(0, rest.rfind("  package extra")) : rest, size))
        << lines[i];
  }
  EXPECT_TRUE(lines[4].ends_with("  package extra")) << lines[4];
  // The two resources are counted apart from the bundles; they are the icon and settings entries
  // that ResourceMap.json lists.
  EXPECT_EQ(lines[5], "built 5 bundles, 2 resources into " + out.string());
}

TEST_F(PackBuildTest, PackagedBundlesLoadAndTheManifestKnowsTheirDependencies) {
  const fs::path out = scratch() / "out";
  Build("v1", out);
  const fs::path folder = out / "StreamingAssets/AssetBundles/Android";
  // The sub-package bundle ships only in its archive.
  EXPECT_EQ(FileNames(ReadTree(folder)),
            (std::vector<std::string>{"Android", "audio.bundle", "common.bundle", "level.bundle",
                                      "ui.bundle"}));

  // The manifest sits in a bundle file of its own, named like the platform folder that holds it.
  AssetBundle* manifestBundle = AssetBundle::LoadFromFile((folder / "Android").string());
  ASSERT_NE(manifestBundle, nullptr);
  auto* manifest = manifestBundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  // The manifest lists extra.bundle although its file is absent from this folder, so a name in the
  // manifest does not mean that the bundle is installed.
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"audio.bundle", "common.bundle", "extra.bundle",
                                      "level.bundle", "ui.bundle"}));
  // All dependencies include the indirect ones: level.bundle needs ui.bundle, which in turn needs
  // common.bundle. The direct list below therefore holds ui.bundle alone.
  EXPECT_EQ(manifest->GetAllDependencies("level.bundle"),
            (std::vector<std::string>{"common.bundle", "ui.bundle"}));
  EXPECT_EQ(manifest->GetDirectDependencies("level.bundle"),
            (std::vector<std::string>{"ui.bundle"}));
  EXPECT_TRUE(manifest->GetAllDependencies("audio.bundle").empty());
  for (const char* name : {"audio.bundle", "common.bundle", "level.bundle", "ui.bundle"}) {
    SCOPED_TRACE(name);
    // The hash in the manifest must equal the content hash recorded in the bundle file itself.
    // extra.bundle is left out of the loop because there is no file here to read.
    EXPECT_EQ(manifest->GetAssetBundleHash(name),
              bundlefile::ReadBundleInfo(ReadFileBytes(folder / name)).contentHash);
  }

  // Every asset of the map loads from its bundle under the path the map gives.
  const ordered_json map = ordered_json::parse(ReadFile(out / "Resources/AssetBundleMap.json"));
  // All four bundles are opened before the first asset is requested and stay open until the end,
  // so a dependency such as common.bundle for ui.bundle is already loaded.
  std::map<std::string, AssetBundle*> loaded;
  for (const char* name : {"audio.bundle", "common.bundle", "level.bundle", "ui.bundle"}) {
    loaded[name] = AssetBundle::LoadFromFile((folder / name).string());
    ASSERT_NE(loaded[name], nullptr) << name;
  }
  // The typed load also proves that the packed image decodes to a texture of the expected width;
  // the path comes from the map, so map and bundle are checked against each other.
  auto* texture =
      loaded["common.bundle"]->LoadAsset<Texture2D>(map["hero"]["AssetPath"][0].get<std::string>());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 16);
  auto* clip =
      loaded["audio.bundle"]->LoadAsset<AudioClip>(map["jump"]["AssetPath"][0].get<std::string>());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency(), 8000);
  // The remaining assets are loaded without a type, which checks that the path is found and says
  // nothing about what kind of object comes back.
  EXPECT_NE(loaded["common.bundle"]->LoadAsset(map["hero_idle"]["AssetPath"][0].get<std::string>()),
            nullptr);
  EXPECT_NE(loaded["ui.bundle"]->LoadAsset(map["button"]["AssetPath"][0].get<std::string>()),
            nullptr);
  EXPECT_NE(loaded["ui.bundle"]->LoadAsset(map["title"]["AssetPath"][0].get<std::string>()),
            nullptr);
  // The scene bundle is checked through its list of scene paths instead of an asset load; that
  // list must hold the same path the map gives for Level1.
  EXPECT_TRUE(loaded["level.bundle"]->isStreamedSceneAssetBundle());
  EXPECT_EQ(loaded["level.bundle"]->GetAllScenePaths(),
            (std::vector<std::string>{"scenes/Level1.scene.json"}));
  // Unloading comes after the last use of texture, clip and manifest, which were all obtained from
  // these bundles.
  for (auto& [name, bundle] : loaded) bundle->Unload(true);
  manifestBundle->Unload(true);
}

TEST_F(PackBuildTest, BuiltInRecordsAndResourcesAreWhatTheGameReads) {
  const fs::path out = scratch() / "out";
  // The address given to --remote has to reappear unchanged as AssetRemoteAddress in the version
  // record.
  Build("v1", out, {"--remote", "http://127.0.0.1:4711"});
  const ordered_json version = ordered_json::parse(ReadFile(out / "Resources/GameVersion.json"));
  EXPECT_EQ(version,
            ordered_json::parse(R"({"Version":"1.0.0","AssetRemoteAddress":"http://127.0.0.1:4711",
      "EnableHotUpdate":true,"HotUpdateVersion":[],"EnablePackage":true,"SubPackage":["extra"]})"));
  EXPECT_EQ(Keys(version),
            (std::vector<std::string>{"Version", "AssetRemoteAddress", "EnableHotUpdate",
                                      "HotUpdateVersion", "EnablePackage", "SubPackage"}));
  // Resource paths are relative to the Resources folder and carry no file extension; the loads
  // below use them in exactly that form.
  EXPECT_EQ(ordered_json::parse(ReadFile(out / "Resources/ResourceMap.json")),
            ordered_json::parse(R"({"icon":"UI/icon","settings":"Config/settings"})"));

  // The resource store finds the records and the listed files by the paths the map gives.
  Resources::SetRoot((out / "Resources").string());
  // The records are found by bare name too: "GameVersion" stands for the GameVersion.json read
  // above.
  EXPECT_NE(Resources::Load("GameVersion"), nullptr);
  EXPECT_NE(Resources::Load("AssetBundleMap"), nullptr);
  auto* icon = Resources::Load<Texture2D>("UI/icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 8);
  EXPECT_NE(Resources::Load("Config/settings"), nullptr);
  // The root was set through a static call and is not tied to an object of this test, so it is
  // replaced before the test ends.
  Resources::SetRoot("");
}

TEST_F(PackBuildTest, SameInputGivesTheSameBytes) {
  // The two builds write to different folders, so an output path that slipped into a file would
  // show up as a difference between the trees.
  Build("v1", scratch() / "a/out", {"--server", (scratch() / "a/server").string()});
  Build("v1", scratch() / "b/out", {"--server", (scratch() / "b/server").string()});
  const auto first = ReadTree(scratch() / "a"), second = ReadTree(scratch() / "b");
  EXPECT_EQ(FileNames(first), FileNames(second));
  // The loop walks the first tree alone; a file found just in the second is caught by the
  // comparison of names above. Here count guards at, which would throw for a missing name.
  for (const auto& [name, bytes] : first)
    EXPECT_TRUE(second.count(name) && second.at(name) == bytes) << name;
}

TEST_F(PackBuildTest, ServerTreeHoldsRecordsVersionFoldersAndPackageArchives) {
  const fs::path server = scratch() / "server";
  // Both builds write into the same server folder, and their order matters: the second adds to
  // what the first left there and takes the first build's map as its --previous.
  Build("v1", scratch() / "v1", {"--server", server.string()});
  Build("v2", scratch() / "v2",
        {"--server", server.string(), "--previous",
         (scratch() / "v1/Resources/AssetBundleMap.json").string()});
  // The 1.0.0 folder keeps all five bundles of the first build, while 1.0.1 holds just
  // audio.bundle and ui.bundle, the two that changed. The unversioned AssetBundles folder holds
  // all five plus the manifest bundle, which the version folders lack.
  EXPECT_EQ(FileNames(ReadTree(server)), (std::vector<std::string>{
                                             "AssetBundles/Android/Android",
                                             "AssetBundles/Android/audio.bundle",
                                             "AssetBundles/Android/common.bundle",
                                             "AssetBundles/Android/extra.bundle",
                                             "AssetBundles/Android/level.bundle",
                                             "AssetBundles/Android/ui.bundle",
                                             "GameVersion.json",
                                             "HotUpdate_1.0.0/AssetBundles/Android/audio.bundle",
                                             "HotUpdate_1.0.0/AssetBundles/Android/common.bundle",
                                             "HotUpdate_1.0.0/AssetBundles/Android/extra.bundle",
                                             "HotUpdate_1.0.0/AssetBundles/Android/level.bundle",
                                             "HotUpdate_1.0.0/AssetBundles/Android/ui.bundle",
                                             "HotUpdate_1.0.1/AssetBundles/Android/audio.bundle",
                                             "HotUpdate_1.0.1/AssetBundles/Android/ui.bundle",
                                             "HotUpdate_AssetBundleMap.json",
                                             "Package_extra.zip",
                                         }));
  // The server's records are the newest build's.
  EXPECT_EQ(ReadFile(server / "GameVersion.json"),
            ReadFile(scratch() / "v2/Resources/GameVersion.json"));
  // The map has a different name on the server than in Resources, but its bytes must be the same.
  EXPECT_EQ(ReadFile(server / "HotUpdate_AssetBundleMap.json"),
            ReadFile(scratch() / "v2/Resources/AssetBundleMap.json"));
  // Each bundle map entry points at a server file with its MD5.
  const ordered_json map = ordered_json::parse(ReadFile(server / "HotUpdate_AssetBundleMap.json"));
  // An entry's version selects the folder. The entry jump has audio.bundle at 1.0.1 and leads to
  // HotUpdate_1.0.1, while hero has common.bundle at 1.0.0 and leads to HotUpdate_1.0.0, so a
  // client with the newest map still needs the older folder.
  for (const auto& [name, entry] : map.items()) {
    const fs::path file = server / ("HotUpdate_" + entry["Version"].get<std::string>()) /
                          "AssetBundles/Android" / entry["AbName"].get<std::string>();
    EXPECT_EQ(FileTools::CreateMd5ForFile(file.string()), entry["MD5"]) << name;
  }

  // The archive's entry carries the fixed time 1980-01-01 00:00 (DOS time 0, date 0x0021 in the
  // local header), so rebuilding later gives the same bytes.
  const std::vector<std::uint8_t> zip = ReadFileBytes(server / "Package_extra.zip");
  // Bytes 10 to 13 are read next, so the archive must be long enough for the iterators to stay in
  // range.
  ASSERT_GT(zip.size(), 14u);
  // Both fields are little-endian: two bytes of time, then two of date. Day 1 plus month 1 shifted
  // left by five bits is 1 + 32 = 33, or 0x21, with the year counted from 1980 as 0; the low byte
  // comes first.
  EXPECT_EQ((std::vector<std::uint8_t>(zip.begin() + 10, zip.begin() + 14)),
            (std::vector<std::uint8_t>{0, 0, 0x21, 0}));

  // Extracting the archive into the persistent folder puts the bundle into the package folder.
  const fs::path persistent = scratch() / "persistent";
  // The leading Package folder comes from the entry name inside the archive, as the target passed
  // here is just the persistent folder.
  ASSERT_TRUE(CorvidFramework::Util::ZipHelper::UnZipFile((server / "Package_extra.zip").string(),
                                                          persistent.string(), "", true));
  EXPECT_EQ(FileNames(ReadTree(persistent)),
            (std::vector<std::string>{"Package/AssetBundles/Android/extra.bundle"}));
  // extra.bundle did not change in the second build, so its server copy is the one in the 1.0.0
  // folder, and the archive must contain those same bytes.
  EXPECT_EQ(ReadFileBytes(persistent / "Package/AssetBundles/Android/extra.bundle"),
            ReadFileBytes(server / "HotUpdate_1.0.0/AssetBundles/Android/extra.bundle"));
}

// Builds v2 twice, once with the map of v1 and once without, so that the difference in versions
// can come from the earlier map alone.
TEST_F(PackBuildTest, PreviousMapKeepsTheVersionOfUnchangedBundles) {
  Build("v1", scratch() / "v1");
  Build("v2", scratch() / "v2",
        {"--previous", (scratch() / "v1/Resources/AssetBundleMap.json").string()});
  Build("v2", scratch() / "fresh");
  // Versions are kept per bundle, so one build can mix them: the changed audio.bundle and
  // ui.bundle move to 1.0.1, and the other three stay at 1.0.0. level.bundle stays too, although
  // ui.bundle, on which it depends, has changed.
  EXPECT_EQ(VersionsByBundle(
                ordered_json::parse(ReadFile(scratch() / "v2/Resources/AssetBundleMap.json"))),
            (std::map<std::string, std::string>{{"audio.bundle", "1.0.1"},
                                                {"common.bundle", "1.0.0"},
                                                {"extra.bundle", "1.0.0"},
                                                {"level.bundle", "1.0.0"},
                                                {"ui.bundle", "1.0.1"}}));
  // Without the earlier map every bundle counts as new.
  for (const auto& [bundle, version] : VersionsByBundle(
           ordered_json::parse(ReadFile(scratch() / "fresh/Resources/AssetBundleMap.json")))) {
    // Even common.bundle, which kept 1.0.0 above, takes the version of the current build here.
    EXPECT_EQ(version, "1.0.1") << bundle;
  }
  // Unchanged bundles come out byte for byte as before, so their MD5 still matches.
  for (const char* name : {"common.bundle", "level.bundle"}) {
    // extra.bundle is unchanged as well but is not compared, because it is not among the files in
    // StreamingAssets.
    EXPECT_EQ(ReadFileBytes(scratch() / "v1/StreamingAssets/AssetBundles/Android" / name),
              ReadFileBytes(scratch() / "v2/StreamingAssets/AssetBundles/Android" / name))
        << name;
  }
}

}  // namespace
}  // namespace alder::test
