// The bundle loader on local files: listeners, the three steps, progress and the hand-over from
// an asynchronous step to a blocking one. The loader is polled by hand after each frame, as the
// bundle module does from its update.
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.hpp"
#include "engine/core/log/log_type.hpp"
#include "tests/support/framework/asset_bundle_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::AssetBundleLoader;
using LoaderState = AssetBundleLoader::LoaderState;
using LoaderType = AssetBundleLoader::LoaderType;

const TextAssets kFourTexts = {{"assets/ui/a.txt", "A"},
                               {"assets/ui/b.txt", "B"},
                               {"assets/ui/c.txt", "C"},
                               {"assets/ui/d.txt", "D"}};

class AssetBundleLoaderTest : public AssetBundleTest {
 protected:
  void SetUp() override {
    AssetBundleTest::SetUp();
    CreateManager();
    path = WriteTextBundle(Streaming(), "ui.ab", kFourTexts);
    loader.Init(path);
  }
  void TearDown() override {
    loader.Clear(true);
    AssetBundleTest::TearDown();
  }
  // One frame as the bundle module sees it: the engine completes its work, then the poll.
  void Frame() {
    Step();
    loader.OnUpdate();
  }
  // A listener that records what it was given.
  AssetBundleLoader::OnLoadFinished Record(std::vector<std::string>& calls, std::string name) {
    return AssetBundleLoader::OnLoadFinished([&calls, name](alder::AssetBundle* bundle) {
      calls.push_back(name + (bundle ? ":bundle" : ":null"));
    });
  }

  std::string path;
  AssetBundleLoader loader;
};

TEST_F(AssetBundleLoaderTest, InitDerivesTheBundleNameBelowThePlatformFolder) {
  EXPECT_EQ(loader.AssetBundlePath(), path);
  EXPECT_EQ(loader.AbName(), "ui.ab");
  EXPECT_EQ(loader.GetSubPath("no/keyword/here.ab"), "no/keyword/here.ab");
  EXPECT_EQ(loader.GetSubPath("x/AssetBundles/Android/a/AssetBundles/Android/b"),
            "a/AssetBundles/Android/b");
}

TEST_F(AssetBundleLoaderTest, AsynchronousLoadFinishesOnThePollAndCallsEveryListenerOnceInOrder) {
  std::vector<std::string> calls;
  loader.LoadAsync(Record(calls, "first"));
  const alder::AssetBundleCreateRequest* request = loader.AssetBundleLoadRequest();
  ASSERT_NE(request, nullptr);
  loader.LoadAsync(Record(calls, "second"));
  // The second load joined the first: same request, nothing loaded yet.
  EXPECT_EQ(loader.AssetBundleLoadRequest(), request);
  EXPECT_EQ(loader.LoadState(), LoaderState::WORKING);
  EXPECT_TRUE(calls.empty());

  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first:bundle", "second:bundle"}));
  EXPECT_EQ(loader.LoadState(), LoaderState::FINISHED);
  EXPECT_EQ(alder::AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  EXPECT_EQ(loader.AssetPaths().size(), 4u);
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);

  // Finished with content: the listener runs within the call and nothing new starts.
  loader.LoadAsync(Record(calls, "third"));
  EXPECT_EQ(calls.back(), "third:bundle");
  EXPECT_EQ(loader.AssetBundleLoadRequest(), request);
  Frame();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AssetBundleLoaderTest, MissingFileFinishesWithNullAndTheNextLoadStartsOver) {
  const std::string missing = Streaming() + "missing.ab";
  loader.Init(missing);
  std::vector<std::string> calls;
  loader.LoadAsync(Record(calls, "load"));
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"load:null"}));
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "无法加载本地资产捆绑包 " + missing + " "));
  EXPECT_EQ(loader.LoadState(), LoaderState::FINISHED);
  EXPECT_EQ(loader.AssetBundleContent(), nullptr);

  loader.LoadAsync(Record(calls, "again"));
  EXPECT_EQ(loader.LoadState(), LoaderState::WORKING);
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"load:null", "again:null"}));
}

TEST_F(AssetBundleLoaderTest, BlockingLoadOvertakingAnAsynchronousOneCompletesItsListeners) {
  std::vector<std::string> calls;
  loader.LoadAsync(Record(calls, "async"));
  alder::AssetBundle* bundle = loader.Load();
  ASSERT_NE(bundle, nullptr);
  // The queued listener got the blocking result, within the blocking call.
  EXPECT_EQ(calls, (std::vector<std::string>{"async:bundle"}));
  EXPECT_EQ(loader.LoadType(), LoaderType::LOCAL_SYNC);
  EXPECT_FLOAT_EQ(loader.LoadProgress(), 1.0f);

  // The abandoned file request ends without touching the loader or calling anyone again.
  Frame();
  Frame();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(loader.AssetBundleContent(), bundle);
  EXPECT_EQ(alder::AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(AssetBundleLoaderTest, ExpandProgressCountsAssetsLoadedOneAfterTheOther) {
  ASSERT_NE(loader.Load(), nullptr);
  EXPECT_FLOAT_EQ(loader.ExpandProgress(), 0.0f);
  host->StartCoroutine(loader.ExpandAsyncCoroutine());
  ASSERT_TRUE(StepUntil([&] { return loader.ExpandCount() >= 3; }));
  EXPECT_EQ(loader.ExpandCount(), 3);
  EXPECT_FLOAT_EQ(loader.ExpandProgress(), 0.75f);
  EXPECT_EQ(loader.ExpandState(), LoaderState::WORKING);

  ASSERT_TRUE(StepUntil([&] { return loader.IsExpandFinished(); }));
  EXPECT_FLOAT_EQ(loader.ExpandProgress(), 1.0f);
  alder::Object* asset = nullptr;
  ASSERT_TRUE(loader.TryGetAsset("assets/ui/c.txt", asset));
  EXPECT_EQ(TextOf(asset), "C");
}

TEST_F(AssetBundleLoaderTest, AsynchronousExpansionCallsItsListenersOnceWhenEveryAssetIsIn) {
  ASSERT_NE(loader.Load(), nullptr);
  int expanded = 0;
  loader.ExpandAsync(AssetBundleLoader::OnExpandFinished([&] { ++expanded; }));
  loader.ExpandAsync(AssetBundleLoader::OnExpandFinished([&] { ++expanded; }));
  EXPECT_EQ(loader.ExpandState(), LoaderState::WORKING);
  Frame();
  EXPECT_EQ(expanded, 2);
  EXPECT_EQ(loader.AssetObjects().size(), 4u);
  // Already expanded: at once.
  loader.ExpandAsync(AssetBundleLoader::OnExpandFinished([&] { ++expanded; }));
  EXPECT_EQ(expanded, 3);
}

TEST_F(AssetBundleLoaderTest, BlockingExpandOvertakingAnAsynchronousOneCompletesItsListeners) {
  ASSERT_NE(loader.Load(), nullptr);
  int expanded = 0;
  loader.ExpandAsync(AssetBundleLoader::OnExpandFinished([&] { ++expanded; }));
  loader.Expand();
  EXPECT_EQ(expanded, 1);
  EXPECT_TRUE(loader.IsExpandFinished());
  // The asset loads the asynchronous form had started no longer count.
  Frame();
  EXPECT_EQ(expanded, 1);
  EXPECT_EQ(loader.ExpandCount(), 4);
  EXPECT_EQ(loader.AssetObjects().size(), 4u);
}

TEST_F(AssetBundleLoaderTest, AnAssetThatFailsToLoadMakesEveryLaterExpandTryAgain) {
  alder::bundlefile::BundleSpec spec;
  spec.assets.push_back({"assets/ok.txt", alder::bundlefile::AssetKind::Text, {'o', 'k'}});
  spec.assets.push_back(
      {"assets/broken.png", alder::bundlefile::AssetKind::Texture, {'n', 'o', 't', 'p', 'n', 'g'}});
  WriteFile(Streaming() + "broken.ab", alder::bundlefile::WriteBundle(spec));
  loader.Init(Streaming() + "broken.ab");
  ASSERT_NE(loader.Load(), nullptr);

  loader.Expand();
  EXPECT_TRUE(loader.IsExpandFinished());
  EXPECT_EQ(loader.AssetObjects().size(), 1u);
  alder::Object* asset = nullptr;
  EXPECT_FALSE(loader.TryGetAsset("assets/broken.png", asset));
  EXPECT_EQ(asset, nullptr);
  const std::size_t errors = log.Count(alder::LogType::Error);
  loader.Expand();
  EXPECT_EQ(log.Count(alder::LogType::Error), errors + 1);  // the engine tried the asset again
}

struct UnloadCase {
  const char* name;
  bool unloadAllLoadedObjects;
};

class AssetBundleLoaderUnloadTest : public AssetBundleLoaderTest,
                                    public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(AssetBundleLoaderUnloadTest, UnloadKeepsOrDropsTheExpandedObjects) {
  const bool all = GetParam().unloadAllLoadedObjects;
  ASSERT_NE(loader.Load(), nullptr);
  loader.Expand();
  alder::Ref<alder::Object> kept = loader.AssetObjects().at("assets/ui/a.txt");
  ASSERT_TRUE(kept);

  loader.Unload(all);
  EXPECT_EQ(loader.AssetBundleContent(), nullptr);
  EXPECT_TRUE(loader.IsUnloadFinished());
  EXPECT_FLOAT_EQ(loader.UnloadProgress(), 1.0f);
  EXPECT_EQ(alder::AssetBundle::GetAllLoadedAssetBundles().size(), 0u);
  EXPECT_EQ(loader.AssetObjects().size(), all ? 0u : 4u);
  EXPECT_EQ(static_cast<bool>(kept), !all);
  EXPECT_EQ(loader.LoadState(), all ? LoaderState::NONE : LoaderState::FINISHED);

  // Either way the next load reads the file again and resets the unload step.
  ASSERT_NE(loader.Load(), nullptr);
  EXPECT_FALSE(loader.IsUnloadCalled());
}

INSTANTIATE_TEST_SUITE_P(Flags, AssetBundleLoaderUnloadTest,
                         ::testing::Values(UnloadCase{"KeepObjects", false},
                                           UnloadCase{"DropObjects", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetBundleLoaderTest, AsynchronousUnloadFinishesOnThePoll) {
  ASSERT_NE(loader.Load(), nullptr);
  int unloaded = 0;
  loader.UnloadAsync(false, AssetBundleLoader::OnUnloadFinished([&] { ++unloaded; }));
  // The loaded data goes at once; the engine's unload and the listener follow.
  EXPECT_EQ(loader.AssetBundleContent(), nullptr);
  EXPECT_EQ(loader.LoadState(), LoaderState::NONE);
  EXPECT_EQ(loader.UnloadState(), LoaderState::WORKING);
  EXPECT_EQ(unloaded, 0);
  Frame();
  EXPECT_EQ(unloaded, 1);
  EXPECT_TRUE(loader.IsUnloadFinished());
  EXPECT_FLOAT_EQ(loader.UnloadProgress(), 1.0f);
  EXPECT_EQ(alder::AssetBundle::GetAllLoadedAssetBundles().size(), 0u);

  // Nothing loaded: finished at once.
  loader.UnloadAsync(false, AssetBundleLoader::OnUnloadFinished([&] { ++unloaded; }));
  EXPECT_EQ(unloaded, 2);
}

TEST_F(AssetBundleLoaderTest, UnloadDuringAnAsynchronousLoadStillCallsItsListenerAndFreesTheFile) {
  std::vector<std::string> calls;
  loader.LoadAsync(Record(calls, "load"));
  ASSERT_NE(loader.Load(), nullptr);
  loader.LoadAsync(Record(calls, "joined"));  // finished: at once
  loader.UnloadAsync(true);
  loader.LoadAsync(Record(calls, "pending"));  // a new file request
  loader.Clear(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"load:bundle", "joined:bundle", "pending:null"}));
  Frame();
  Frame();
  EXPECT_EQ(calls.size(), 3u);
  // No request left behind holds the file: it loads again.
  loader.Init(path);
  EXPECT_NE(loader.Load(), nullptr);
}

TEST_F(AssetBundleLoaderTest, ParentsAndDependentNames) {
  EXPECT_EQ(loader.AddParentBundle("a"), 1);
  EXPECT_TRUE(loader.IsLastParentBundle("a"));
  EXPECT_EQ(loader.AddParentBundle("b"), 2);
  EXPECT_EQ(loader.AddParentBundle("a"), 2);
  EXPECT_FALSE(loader.IsLastParentBundle("a"));
  EXPECT_EQ(loader.RemoveParentBundle("a"), 1);
  EXPECT_TRUE(loader.IsLastParentBundle("b"));

  EXPECT_EQ(loader.AddDependentNames("x", true), 0);  // marking an absent name adds nothing
  EXPECT_EQ(loader.AddDependentNames("x"), 1);
  EXPECT_EQ(loader.AddDependentNames("y"), 2);
  EXPECT_EQ(loader.AddDependentNames("x", true), 2);
  EXPECT_EQ(loader.AddDependentNames("x"), 2);  // an entry already there keeps its mark
  EXPECT_EQ(loader.GetDependentNamesLoadFinished(), 1);
  EXPECT_EQ(loader.RemoveDependentNames("x"), 1);
  EXPECT_EQ(loader.GetDependentNamesLoadFinished(), 0);
}

}  // namespace
}  // namespace CorvidFramework::test
