// Bundles loaded from files and memory: every asset kind, failures, lifetimes, scenes.
#include <gtest/gtest.h>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/asset_bundle_manifest.hpp"
#include "engine/assets/audio_clip.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/assets/asset_test_support.hpp"

namespace assettest {

// A component whose field names an asset, to see templates resolve bundle assets.
class SpriteHolder : public alder::Component {
 public:
  // Filled from the "sprite" entry of a template's JSON, which names an asset by path. After a
  // load it must point at the same Sprite object that the bundle hands out for that path.
  alder::Ref<alder::Sprite> sprite;
};

}  // namespace assettest

// The string is the type name that template JSON puts in "type". EveryKind's prefab uses it, so
// the two must stay equal. The macro stands outside the namespace, hence the qualified class name.
ALDER_TYPE(assettest::SpriteHolder, alder::Component, "AssetTest.SpriteHolder", fields(sprite));

namespace assettest {
namespace {

using alder::AssetBundle;
using alder::LogType;
namespace bf = alder::bundlefile;

// The explicit length 4 matters: the first byte is zero, and a string_view built from the bare
// literal would stop there and be empty.
Bytes TableBytes() { return ToBytes(std::string_view("\x00\x01\x02\xFA", 4)); }

// The entries lean on each other by path: the template names the sprite file, and the sprite names
// art/hero.png. Renaming one path means changing each place that mentions it, the tests'
// expectations included.
bf::BundleSpec EveryKind() {
  bf::BundleSpec spec;
  // This list is not in path order, so the sorted result of GetAllAssetNames can't be mistaken for
  // the order given here.
  spec.assets = {
      {"cfg/Sheet1.bytes", AssetKind::Bytes, TableBytes()},
      {"text/hello.txt", AssetKind::Text, ToBytes("\xEF\xBB\xBFhello")},
      {"art/hero.png", AssetKind::Texture, MakePng(16, 8)},
      {"art/Hero.sprite.json", AssetKind::Sprite,
       ToBytes(
           R"({"texture":"art/hero.png","rect":{"x":4,"y":0,"width":8,"height":8},"pivot":{"x":0,"y":1},"pixelsPerUnit":32})")},
      {"sound/beep.wav", AssetKind::AudioClip, MakeWav(2, 22050, 441)},
      {"prefabs/Bullet.template.json", AssetKind::Template,
       ToBytes(TemplateJson(
           "Bullet",
           R"([{"type":"AssetTest.SpriteHolder","fields":{"sprite":{"asset":"art/Hero.sprite.json"}}}])"))},
  };
  return spec;
}

// Adds nothing to AssetTest; the subclass gives these tests a suite name of their own.
class AssetBundleTest : public AssetTest {};

// Assets are loaded in order of dependency: the texture, the sprite that uses it, then the
// template that uses the sprite. Later steps compare pointers with earlier results, which shows
// that references resolve to the bundle's own objects and not to second copies.
TEST_F(AssetBundleTest, EveryKindRoundTripsThroughAFile) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(WriteBundleFile("all.bundle", EveryKind()));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name(), "all.bundle");
  // The sort goes by byte value, so capitals come first: 'H' (72) puts art/Hero.sprite.json ahead
  // of art/hero.png with its 'h' (104).
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"art/Hero.sprite.json", "art/hero.png", "cfg/Sheet1.bytes",
                                      "prefabs/Bullet.template.json", "sound/beep.wav",
                                      "text/hello.txt"}));
  EXPECT_TRUE(bundle->GetAllScenePaths().empty());
  EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());

  auto* table = bundle->LoadAsset<alder::TextAsset>("cfg/Sheet1.bytes");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->bytes(), TableBytes());
  // An asset's name is the last part of its path without the extension, while lookups need the
  // whole path.
  EXPECT_EQ(table->name(), "Sheet1");
  // The payload begins with EF BB BF, the UTF-8 byte order mark; text() gives the five letters
  // after it.
  EXPECT_EQ(bundle->LoadAsset<alder::TextAsset>("text/hello.txt")->text(), "hello");

  auto* texture = bundle->LoadAsset<alder::Texture2D>("art/hero.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 16);
  EXPECT_EQ(texture->height(), 8);
  // 16 * 8 pixels of four bytes make 512. This is an ASSERT because the check below reads bytes
  // 212 to 215 through iterators, and a shorter buffer would make that read invalid.
  ASSERT_EQ(texture->pixels().size(), 16u * 8 * 4);
  // Texture rows run upward: pixel (5, 3) is the file's row 8 - 1 - 3 = 4 from the top.
  const std::size_t px = (3 * 16 + 5) * 4;
  EXPECT_EQ((Bytes(texture->pixels().begin() + px, texture->pixels().begin() + px + 4)),
            (Bytes{5, 4, 9, 255}));

  auto* sprite = bundle->LoadAsset<alder::Sprite>("art/Hero.sprite.json");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), texture) << "the sprite shares the bundle's texture";
  EXPECT_EQ(sprite->rect().x, 4);
  EXPECT_EQ(sprite->rect().width, 8);
  // The JSON gives the pivot as a fraction of the rect, the sprite gives it in pixels: 1 times the
  // rect height 8 is 8.
  EXPECT_EQ(sprite->pivot().y, 8);
  EXPECT_EQ(sprite->pixelsPerUnit(), 32);

  auto* clip = bundle->LoadAsset<alder::AudioClip>("sound/beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 441);
  // 441 frames at 22050 per second last 0.02 s; samples() counts frames, not the 882 values of
  // both channels together.
  EXPECT_FLOAT_EQ(clip->length(), 0.02f);
  // Channels are interleaved, so in a stereo clip index 2 * 10 is the first channel of frame 10.
  // Dividing by 32768 maps 16-bit values to the range from -1 up to just under 1; 1000 becomes
  // about 0.0305.
  EXPECT_FLOAT_EQ(clip->data()[2 * 10], 1000.0f / 32768.0f);

  auto* bullet = bundle->LoadAsset<alder::SceneObject>("prefabs/Bullet.template.json");
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->isTemplate());
  EXPECT_EQ(bullet->GetComponent<SpriteHolder>()->sprite.get(), sprite)
      << "resolved through the loaded bundle";
  // Instantiating copies the object and its component, but the asset reference in the copy still
  // points at the one shared sprite.
  alder::SceneObject* clone = alder::Instantiate(*bullet);
  EXPECT_EQ(clone->GetComponent<SpriteHolder>()->sprite.get(), sprite);
}

TEST_F(AssetBundleTest, LoadsAreCachedAndTypedLoadsCheckTheType) {
  AssetBundle* bundle = AssetBundle::LoadFromMemory(bf::WriteBundle(EveryKind()));
  ASSERT_NE(bundle, nullptr);
  alder::Object* first = bundle->LoadAsset("art/hero.png");
  EXPECT_EQ(bundle->LoadAsset("art/hero.png"), first);
  // Asking for a base type succeeds with the same cached object, since a Texture2D is an Object.
  // The TextAsset load below names an unrelated type and gets null, although the path exists.
  EXPECT_EQ(bundle->LoadAsset("art/hero.png", alder::TypeRegistry::Get<alder::Object>()), first);
  EXPECT_EQ(bundle->LoadAsset<alder::TextAsset>("art/hero.png"), nullptr);
  EXPECT_EQ(bundle->LoadAsset("art/missing.png"), nullptr);
  EXPECT_TRUE(bundle->Contains("art/hero.png"));
  // The folder is part of the key: a bare file name does not match.
  EXPECT_FALSE(bundle->Contains("hero.png"));
}

TEST_F(AssetBundleTest, FailuresGiveNullAndOneError) {
  const Bytes good = bf::WriteBundle(EveryKind());
  Bytes corrupt = good;
  // The last byte lies behind the header, in the part the CRC covers, and XOR with a nonzero value
  // is certain to change it.
  corrupt.back() ^= 0x55;
  WriteFile(dir / "corrupt.bundle", corrupt);
  // The text has 57 bytes, so it gets past the length check and is refused for its magic instead.
  WriteFile(dir / "garbage.bundle",
            ToBytes("this is not a bundle at all, but long enough for a header"));
  WriteFile(dir / "good.bundle", good);
  const std::uint32_t crc = bf::ReadBundleInfo(good).crc;
  const std::string d = dir.string();
  // crc is the checksum the caller expects. The rows with 0 make no such demand and fail for other
  // reasons; only the last row passes a real expectation, one off from the bundle's own value.
  struct Case {
    std::string path;
    std::uint32_t crc;
    std::string error;
  };
  // The second row passes the folder itself, which gives the same error as a file that does not
  // exist.
  const std::vector<Case> cases = {
      {d + "/missing.bundle", 0, "Unable to open asset bundle '" + d + "/missing.bundle'"},
      {d, 0, "Unable to open asset bundle '" + d + "'"},
      {d + "/garbage.bundle", 0,
       "Asset bundle '" + d + "/garbage.bundle' is damaged: not an asset bundle: bad magic"},
      {d + "/corrupt.bundle", 0,
       "Asset bundle '" + d + "/corrupt.bundle' is damaged: CRC mismatch"},
      {d + "/good.bundle", crc + 1,
       "CRC mismatch for asset bundle '" + d + "/good.bundle': expected " +
           std::to_string(crc + 1) + ", the bundle has " + std::to_string(crc)},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the count of one from adding up over the loop.
    alder::test::LogCapture logs;
    EXPECT_EQ(AssetBundle::LoadFromFile(c.path, c.crc), nullptr) << c.path;
    EXPECT_EQ(logs.Count(), 1u) << c.path;
    EXPECT_TRUE(logs.Contains(LogType::Error, c.error)) << c.error;
  }
  alder::test::LogCapture logs;
  EXPECT_EQ(AssetBundle::LoadFromMemory(Bytes(10, 0)), nullptr);
  EXPECT_TRUE(logs.Contains(
      LogType::Error,
      "Asset bundle '<memory>' is damaged: not an asset bundle: file too short for the header"));
  // This also shows that the refused attempt on the same path left nothing behind: a file still
  // counted as loaded would be turned away here.
  EXPECT_NE(AssetBundle::LoadFromFile(d + "/good.bundle", crc), nullptr) << "the right CRC loads";
}

// A second load is refused by which file it is, not by how its path is written, and unloading
// makes the file available again.
TEST_F(AssetBundleTest, TheSameFileLoadsOnceUntilUnloaded) {
  const std::string path = WriteBundleFile("ui.bundle", EveryKind());
  AssetBundle* first = AssetBundle::LoadFromFile(path);
  ASSERT_NE(first, nullptr);
  {
    alder::test::LogCapture logs;
    // The path operator keeps the "." as a part of its own, so this string differs from path while
    // naming the same file. The error quotes the spelling of the second call.
    const std::string sameFileOtherSpelling = (dir / "." / "ui.bundle").string();
    EXPECT_EQ(AssetBundle::LoadFromFile(sameFileOtherSpelling), nullptr);
    EXPECT_TRUE(
        logs.Contains(LogType::Error, "Asset bundle '" + sameFileOtherSpelling +
                                          "' can't be loaded because it is already loaded"));
  }
  // Unload(false) is enough to release the file, even though it leaves loaded assets alive. The
  // first pointer must not be used after this.
  first->Unload(false);
  EXPECT_NE(AssetBundle::LoadFromFile(path), nullptr);
}

TEST_F(AssetBundleTest, UndecodableAssetIsLoggedAndTheRestStillLoads) {
  bf::BundleSpec spec;
  // The container itself is well formed, so loading the bundle succeeds; contents are decoded per
  // asset, and the failures come only from LoadAsset.
  spec.assets = {{"bad.png", AssetKind::Texture, ToBytes("not a png")},
                 {"lost.sprite.json", AssetKind::Sprite, ToBytes(R"({"texture":"nowhere.png"})")},
                 {"ok.txt", AssetKind::Text, ToBytes("fine")}};
  AssetBundle* bundle = AssetBundle::LoadFromMemory(bf::WriteBundle(spec));
  ASSERT_NE(bundle, nullptr);
  alder::test::LogCapture logs;
  EXPECT_EQ(bundle->LoadAsset("bad.png"), nullptr);
  EXPECT_EQ(bundle->LoadAsset("lost.sprite.json"), nullptr);
  EXPECT_TRUE(logs.Contains(
      LogType::Error,
      "Asset 'lost.sprite.json' of asset bundle '<memory>' could not be loaded: sprite texture "
      "'nowhere.png' not found"));
  // One error for each failing asset, so a failed sprite does not also log a second one for its
  // missing texture.
  EXPECT_EQ(logs.Count(LogType::Error), 2u);
  EXPECT_NE(bundle->LoadAsset("ok.txt"), nullptr);
}

TEST_F(AssetBundleTest, UnloadFalseKeepsAssetsAliveAndUnloadTrueDestroysThem) {
  for (const bool unloadAll : {false, true}) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(bf::WriteBundle(EveryKind()));
    ASSERT_NE(bundle, nullptr);
    // A Ref turns false once its object is destroyed, which lets the test ask about objects after
    // Unload. The Refs must be made before the call, while the raw pointers are still valid.
    alder::Ref<alder::Object> bundleRef(bundle);
    alder::Ref<alder::Texture2D> texture(bundle->LoadAsset<alder::Texture2D>("art/hero.png"));
    alder::Ref<alder::SceneObject> bullet(
        bundle->LoadAsset<alder::SceneObject>("prefabs/Bullet.template.json"));
    ASSERT_TRUE(texture && bullet);
    bundle->Unload(unloadAll);
    EXPECT_FALSE(bundleRef) << "the bundle object itself is gone either way";
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(static_cast<bool>(texture), !unloadAll);
    EXPECT_EQ(static_cast<bool>(bullet), !unloadAll);
    // Assets that outlive their bundle no longer have an owner to free them, so this branch does
    // it by hand. The template goes through DestroyImmediate because UnloadAsset refuses scene
    // objects.
    if (!unloadAll) {
      EXPECT_EQ(texture->width(), 16);
      alder::Resources::UnloadAsset(texture.get());
      EXPECT_FALSE(texture) << "a loose asset is freed by UnloadAsset";
      alder::DestroyImmediate(bullet.get());
    }
  }
}

// Create, load and unload requests only queue their work; Step() carries it out and runs the
// callbacks. Until then results are null and the state is unchanged.
TEST_F(AssetBundleTest, AsyncOperationsCompleteAtTheNextStep) {
  const std::string path = WriteBundleFile("async.bundle", EveryKind());
  std::vector<std::string> order;
  alder::AssetBundleCreateRequest create = AssetBundle::LoadFromFileAsync(path);
  create.OnCompleted([&] { order.push_back("created"); });
  EXPECT_FALSE(create.isDone());
  EXPECT_EQ(create.progress(), 0.0f);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << "nothing happens before the step";
  Step();
  ASSERT_TRUE(create.isDone());
  EXPECT_EQ(create.progress(), 1.0f);
  AssetBundle* bundle = create.assetBundle();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(order, std::vector<std::string>{"created"});
  create.OnCompleted([&] { order.push_back("late"); });
  EXPECT_EQ(order.back(), "late") << "a callback added when done runs at once";

  alder::AssetBundleRequest load =
      bundle->LoadAssetAsync("art/hero.png", alder::TypeRegistry::Get<alder::Texture2D>());
  // The asset exists but is no AudioClip: the request still completes, with a null result, as the
  // synchronous load does.
  alder::AssetBundleRequest wrongType =
      bundle->LoadAssetAsync("art/hero.png", alder::TypeRegistry::Get<alder::AudioClip>());
  EXPECT_EQ(load.asset(), nullptr);
  Step();
  EXPECT_EQ(load.asset(), bundle->LoadAsset("art/hero.png"));
  EXPECT_EQ(load.allAssets(), std::vector<alder::Object*>{load.asset()});
  EXPECT_EQ(wrongType.asset(), nullptr);

  // Taken before the unload, since load.asset() would be no proof that the object is gone. The
  // texture lives through the call itself and dies in the Step after it.
  alder::Ref<alder::Object> texture(load.asset());
  alder::AsyncOperation unload = bundle->UnloadAsync(true);
  EXPECT_TRUE(texture);
  Step();
  EXPECT_TRUE(unload.isDone());
  EXPECT_FALSE(texture);

  alder::test::LogCapture logs;
  alder::AssetBundleCreateRequest missing = AssetBundle::LoadFromFileAsync(path + ".nope");
  Step();
  // Failure is completion too: a caller must check assetBundle() for null, as isDone() alone does
  // not mean success.
  EXPECT_TRUE(missing.isDone());
  EXPECT_EQ(missing.assetBundle(), nullptr);
  EXPECT_TRUE(logs.Contains(LogType::Error, "Unable to open asset bundle '" + path + ".nope'"));
}

TEST_F(AssetBundleTest, AnOperationStartedInACallbackCompletesOneStepLater) {
  AssetBundle* bundle = AssetBundle::LoadFromMemory(bf::WriteBundle(EveryKind()));
  // Declared outside the lambda because the callback assigns it by reference during Step(), and
  // the handle has to last until the second step.
  alder::AssetBundleRequest second;
  alder::AssetBundleRequest first = bundle->LoadAssetAsync("text/hello.txt");
  first.OnCompleted([&] { second = bundle->LoadAssetAsync("cfg/Sheet1.bytes"); });
  Step();
  // Work queued while a step is running waits for the next one, so callbacks that keep starting
  // operations can't hold a single step forever.
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(second.isDone());
  Step();
  EXPECT_NE(second.asset(), nullptr);
}

TEST_F(AssetBundleTest, SceneBundleMakesItsScenesLoadableByName) {
  bf::BundleSpec spec;
  // A bundle holds either scenes or ordinary assets; the writer throws when the flag and the kinds
  // of the entries disagree.
  spec.sceneBundle = true;
  spec.assets = {
      {"scenes/Level1.scene.json", AssetKind::Scene, ToBytes(TemplateJson("LevelRoot"))}};
  AssetBundle* bundle = AssetBundle::LoadFromFile(WriteBundleFile("scenes.bundle", spec));
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"scenes/Level1.scene.json"});
  // Scene entries are kept apart from assets: they appear only among the scene paths, and
  // LoadAsset gives null for them.
  EXPECT_TRUE(bundle->GetAllAssetNames().empty());
  EXPECT_EQ(bundle->LoadAsset("scenes/Level1.scene.json"), nullptr);

  // The scene goes by its file name without folder and ".scene.json". The switch has happened once
  // Step() returns.
  alder::SceneManager::LoadScene("Level1");
  Step();
  EXPECT_EQ(alder::SceneManager::GetActiveScene().name(), "Level1");
  EXPECT_NE(alder::SceneObject::Find("LevelRoot"), nullptr);

  // Unloading withdraws the scene's name, so the next LoadScene fails at the call itself, with no
  // step needed for the error.
  bundle->Unload(false);
  alder::test::LogCapture logs;
  alder::SceneManager::LoadScene("Level1");
  EXPECT_TRUE(logs.Contains(
      LogType::Error,
      "Scene 'Level1' couldn't be loaded because it has not been added to the build settings or "
      "the AssetBundle has not been loaded."));
}

TEST_F(AssetBundleTest, ManifestGivesHashesAndDependenciesInLoadOrder) {
  const alder::Hash128 uiHash = alder::Hash128::Parse("0123456789abcdef0123456789abcdef");
  // ui -> (widgets, fonts); widgets -> (fonts, core); fonts -> core; core -> ui (a cycle)
  AssetBundle* bundle = AssetBundle::LoadFromMemory(bf::WriteManifestBundle({
      {"ui", uiHash, {"widgets", "fonts"}},
      {"widgets", {}, {"fonts", "core"}},
      {"fonts", {}, {"core"}},
      {"core", {}, {"ui"}},
  }));
  ASSERT_NE(bundle, nullptr);
  auto* manifest = bundle->LoadAsset<alder::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"core", "fonts", "ui", "widgets"}));
  // Direct dependencies keep the order in which they were declared; they are not sorted like the
  // bundle list above.
  EXPECT_EQ(manifest->GetDirectDependencies("ui"), (std::vector<std::string>{"widgets", "fonts"}));
  // Each bundle follows what it needs, and the one asked about is left out. From ui the walk goes
  // widgets, fonts, core; core's link back to ui ends there, so core is added first, then fonts,
  // then widgets.
  EXPECT_EQ(manifest->GetAllDependencies("ui"),
            (std::vector<std::string>{"core", "fonts", "widgets"}));
  // The same walk from inside the cycle: core, ui, widgets, whose own links are all being visited
  // already. Unwinding gives widgets, ui, core, so in a cycle the order depends on the starting
  // bundle.
  EXPECT_EQ(manifest->GetAllDependencies("fonts"),
            (std::vector<std::string>{"widgets", "ui", "core"}));
  EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());
  EXPECT_EQ(manifest->GetAssetBundleHash("ui"), uiHash);
  EXPECT_FALSE(manifest->GetAssetBundleHash("unknown").isValid());
}

}  // namespace
}  // namespace assettest
