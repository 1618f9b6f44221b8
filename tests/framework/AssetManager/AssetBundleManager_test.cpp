// The bundle module on local files: groups of a bundle and its dependencies from the packaged
// manifest, the three load forms, unloading with shared dependencies, callbacks that run
// exactly once, and the progress and completion queries.
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.hpp"
#include "engine/core/log/log_type.hpp"
#include "tests/support/framework/asset_bundle_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::AssetBundleLoader;
using Core::AssetBundleManager;
using LoaderState = AssetBundleLoader::LoaderState;

// a and b both depend on c; d depends on a bundle whose file is missing.
class AssetBundleManagerTest : public AssetBundleTest {
 protected:
  // CreateManager comes last because the module reads the manifest while it starts, and a manifest
  // written afterwards would leave every bundle without dependencies. WriteTextBundle returns the
  // path of the file it wrote, and those full paths are the keys the tests later pass to the
  // manager.
  void SetUp() override {
    AssetBundleTest::SetUp();
    WriteManifest({{"a.ab", {"c.ab"}}, {"b.ab", {"c.ab"}}, {"c.ab", {}}, {"d.ab", {"gone.ab"}}});
    a = WriteTextBundle(Streaming(), "a.ab", {{"assets/a.txt", "A"}});
    b = WriteTextBundle(Streaming(), "b.ab", {{"assets/b.txt", "B"}});
    c = WriteTextBundle(Streaming(), "c.ab", {{"assets/c1.txt", "C1"}, {"assets/c2.txt", "C2"}});
    d = WriteTextBundle(Streaming(), "d.ab", {{"assets/d.txt", "D"}});
    manager = CreateManager();
  }

  // The callback holds the vector by reference, so the vector must outlive any load still pending,
  // while the label is copied. Recording the bundle's own name shows which member of a group was
  // reported: a load of a.ab with its dependency must give "a:a.ab", not "a:c.ab".
  AssetBundleLoader::OnLoadFinished Record(std::vector<std::string>& calls, std::string name) {
    return AssetBundleLoader::OnLoadFinished([&calls, name](alder::AssetBundle* bundle) {
      calls.push_back(name + (bundle ? ":" + bundle->name() : ":null"));
    });
  }
  // Asks the single loader instead of GetAssetBundle, which answers for the whole group and
  // returns null when a dependency failed. A path that never got a loader counts as not loaded.
  bool Loaded(const std::string& path) const {
    AssetBundleLoader* loader = manager->GetAssetBundleLoader(path);
    return loader && loader->AssetBundleContent();
  }

  std::string a, b, c, d;
  AssetBundleManager* manager = nullptr;
};

TEST_F(AssetBundleManagerTest, StartUpReadsThePackagedManifest) {
  // Dependencies are looked up by bundle name as the manifest writes it, not by the full path used
  // for loaders.
  EXPECT_EQ(manager->GetDependenciedAssetBundles("a.ab"), std::vector<std::string>{"c.ab"});
  EXPECT_TRUE(manager->GetDependenciedAssetBundles("c.ab").empty());
  // The manifest's bundle itself is let go; only its manifest object stays.
  EXPECT_TRUE(alder::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_NE(manager->Manifest(), nullptr);
}

TEST_F(AssetBundleManagerTest, CallbackLoadLoadsTheGroupThenExpandsTheRequestedBundle) {
  std::vector<std::string> calls;
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"), Record(calls, "a"));
  EXPECT_TRUE(calls.empty());
  // Waits on a condition because the callback needs more than one step: the files of the group
  // load first, and the requested bundle is expanded after that.
  ASSERT_TRUE(StepUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"a:a.ab"}));
  EXPECT_EQ(TextOf(manager->GetAssetObject(a, "assets/a.txt")), "A");
  EXPECT_EQ(TextOf(manager->GetAssetObject<alder::TextAsset>(a, "assets/a.txt")), "A");
  // The dependency is loaded, not expanded; its assets are not handed out.
  EXPECT_TRUE(Loaded(c));
  // The loader for c exists and has content, but its asset table was never filled, so the lookup
  // finds nothing.
  EXPECT_EQ(manager->GetAssetObject(c, "assets/c1.txt"), nullptr);
  EXPECT_EQ(manager->GetRelatedLoaders(a).size(), 2u);
  AssetBundleLoader* requested = manager->GetAssetBundleLoader(a);
  // The dependent names include the requested bundle itself, so a.ab and c.ab make 2, the same
  // size as the group of related loaders.
  EXPECT_EQ(requested->GetDependentNamesLoadFinished(), 2);
  EXPECT_TRUE(manager->IsLoadFinished(a));
  // Only the requested bundle is expanded, so its group as a whole is not.
  EXPECT_TRUE(requested->IsExpandFinished());
  EXPECT_FALSE(manager->IsExpandFinished(a));

  // The whole group is in: the next callback load reports within the call.
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"), Record(calls, "again"));
  EXPECT_EQ(calls, (std::vector<std::string>{"a:a.ab", "again:a.ab"}));
}

TEST_F(AssetBundleManagerTest, ASecondCallbackLoadWhileLoadingJoinsTheFirst) {
  std::vector<std::string> calls;
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"), Record(calls, "first"));
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"), Record(calls, "second"));
  // Both callbacks are awaited, and the comparison that follows also fixes their order: the
  // request made first is answered first.
  ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first:a.ab", "second:a.ab"}));
  // One file request per bundle: a second one would have been refused as already loaded.
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
  EXPECT_EQ(alder::AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
  // Extra frames give a repeated callback the chance to show up; stopping at the second answer
  // would miss a third.
  Frames(3);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AssetBundleManagerTest, AFailedDependencyLeavesTheGroupUnloaded) {
  std::vector<std::string> calls;
  manager->LoadAsync("d", InfoFor("d.ab", "assets/d.txt"), Record(calls, "d"));
  ASSERT_TRUE(StepUntil([&] { return !calls.empty(); }));
  // One missing dependency turns the result of the whole group into null, even though d.ab itself
  // was read.
  EXPECT_EQ(calls, (std::vector<std::string>{"d:null"}));
  EXPECT_TRUE(
      log.Contains(alder::LogType::Error, "无法加载本地资产捆绑包 " + Streaming() + "gone.ab "));
  EXPECT_TRUE(Loaded(d));
  // d.ab has its content, yet the manager holds it back because gone.ab, which it relies on, is
  // not in.
  EXPECT_EQ(manager->GetAssetBundle(d), nullptr);
  AssetBundleLoader* requested = manager->GetAssetBundleLoader(d);
  // Of the two names in the group, d.ab and gone.ab, just d.ab counts as loaded: 1 of 2.
  EXPECT_EQ(requested->GetDependentNamesLoadFinished(), 1);
  EXPECT_EQ(requested->DependentNames().size(), 2u);

  // The blocking form says the same.
  EXPECT_EQ(manager->Load("d", InfoFor("d.ab", "assets/d.txt")), nullptr);
}

TEST_F(AssetBundleManagerTest, BlockingLoadLoadsTheGroupAndExpands) {
  alder::AssetBundle* bundle = manager->Load("b", InfoFor("b.ab", "assets/b.txt"));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name(), "b.ab");
  // The blocking form brings in the dependency too, within the same call and without any step of
  // the engine.
  EXPECT_TRUE(Loaded(c));
  EXPECT_EQ(TextOf(manager->GetAssetObject(b, "assets/b.txt")), "B");
  EXPECT_EQ(manager->GetAssetBundleLoader(b)->GetDependentNamesLoadFinished(), 2);
  EXPECT_FLOAT_EQ(manager->GetLoadProgress(b), 1.0f);
}

TEST_F(AssetBundleManagerTest, RoutineLoadLoadsTheGroupOneBundleAfterTheOther) {
  alder::Coroutine routine =
      host->StartCoroutine(manager->LoadAsyncCoroutine("a", InfoFor("a.ab", "assets/a.txt")));
  // The routine hands back no bundle, so the test waits for it to end and then asks the manager
  // for the result.
  ASSERT_TRUE(StepUntil([&] { return !routine.IsRunning(); }));
  EXPECT_NE(manager->GetAssetBundle(a), nullptr);
  EXPECT_EQ(TextOf(manager->GetAssetObject(a, "assets/a.txt")), "A");
  EXPECT_EQ(manager->GetAssetBundleLoader(a)->GetDependentNamesLoadFinished(), 2);
}

// The routine begins while the callback load still has its files in flight. It has to wait for
// those loads, and both callers must end up with the same loaded group.
TEST_F(AssetBundleManagerTest, RoutineLoadWaitsForALoadAnotherRequestStarted) {
  std::vector<std::string> calls;
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"), Record(calls, "a"));
  alder::Coroutine routine =
      host->StartCoroutine(manager->LoadAsyncCoroutine("a", InfoFor("a.ab", "assets/a.txt")));
  ASSERT_TRUE(StepUntil([&] { return !routine.IsRunning(); }));
  EXPECT_NE(manager->GetAssetBundle(a), nullptr);
  EXPECT_EQ(TextOf(manager->GetAssetObject(a, "assets/a.txt")), "A");
  // The end of the routine does not say whether the callback has run yet, so it is awaited
  // separately and then checked to have come once.
  ASSERT_TRUE(StepUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"a:a.ab"}));
}

TEST_F(AssetBundleManagerTest, UnloadingOneBundleKeepsADependencyAnotherLoadedBundleUses) {
  ASSERT_NE(manager->Load("a", InfoFor("a.ab", "assets/a.txt")), nullptr);
  ASSERT_NE(manager->Load("b", InfoFor("b.ab", "assets/b.txt")), nullptr);
  // After both loads c has two parents, a and b, so removing a would not leave it unused. Parents
  // are registered by full path.
  EXPECT_FALSE(manager->GetAssetBundleLoader(c)->IsLastParentBundle(a));

  manager->Unload(a);
  EXPECT_FALSE(Loaded(a));
  EXPECT_TRUE(Loaded(c));
  // GetAssetBundle needs the whole group, so a result for b also confirms that c survived the
  // unload of a.
  EXPECT_NE(manager->GetAssetBundle(b), nullptr);

  // The last user goes: the dependency goes with it.
  manager->Unload(b);
  EXPECT_FALSE(Loaded(b));
  EXPECT_FALSE(Loaded(c));
  // Loaders stay in the map.
  EXPECT_NE(manager->GetAssetBundleLoader(c), nullptr);
}

TEST_F(AssetBundleManagerTest, UnloadWithTheFlagForgetsThePathAndDestroysTheObjects) {
  ASSERT_NE(manager->Load("a", InfoFor("a.ab", "assets/a.txt")), nullptr);
  // The reference turns false once the engine destroys the object, which lets the test observe the
  // destruction without touching a dead pointer.
  alder::Ref<alder::Object> asset = manager->GetAssetObject(a, "assets/a.txt");
  ASSERT_TRUE(asset);
  manager->Unload(a, true);
  EXPECT_FALSE(asset);
  EXPECT_TRUE(manager->GetRelatedLoaders(a).empty());
  // a was the sole user of c, so the dependency is unloaded along with it.
  EXPECT_FALSE(Loaded(c));
  EXPECT_EQ(manager->GetAssetObject(a, "assets/a.txt"), nullptr);
}

TEST_F(AssetBundleManagerTest, UnloadByLoaderAndByEngineBundle) {
  ASSERT_NE(manager->Load("a", InfoFor("a.ab", "assets/a.txt")), nullptr);
  // Given a loader, the unload treats the whole group as it does for a path: c goes as well.
  manager->Unload(manager->GetAssetBundleLoader(a));
  EXPECT_FALSE(Loaded(a));
  EXPECT_FALSE(Loaded(c));

  alder::AssetBundle* bundle = manager->Load("b", InfoFor("b.ab", "assets/b.txt"));
  // Given an engine bundle, the manager first has to find the loader that holds it; that c is gone
  // too shows the group was unloaded and not just the one bundle.
  manager->Unload(bundle);
  EXPECT_FALSE(Loaded(b));
  EXPECT_FALSE(Loaded(c));

  // A bundle no loader holds is unloaded by the engine.
  alder::AssetBundle* loose = alder::AssetBundle::LoadFromFile(d);
  // d.ab was opened directly through the engine, so the manager has no loader to match it with.
  ASSERT_NE(loose, nullptr);
  manager->Unload(loose);
  EXPECT_TRUE(alder::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleManagerTest, AsynchronousUnloadCallsItsCallbackExactlyOnce) {
  int calls = 0;
  const AssetBundleLoader::OnUnloadFinished count([&] { ++calls; });
  // A path without loaders: at once.
  manager->UnloadAsync(a, false, count);
  EXPECT_EQ(calls, 1);

  ASSERT_NE(manager->Load("a", InfoFor("a.ab", "assets/a.txt")), nullptr);
  // Loading b as well makes c shared, so the asynchronous unload of a has to release its own
  // bundle and leave c in place.
  ASSERT_NE(manager->Load("b", InfoFor("b.ab", "assets/b.txt")), nullptr);
  manager->UnloadAsync(a, true, count);
  EXPECT_EQ(calls, 1);
  // The unload has been started but not completed, so the callback is still owed at this point.
  EXPECT_FALSE(manager->IsUnloadFinished(a));
  Step();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(manager->GetRelatedLoaders(a).empty());
  EXPECT_TRUE(Loaded(c));  // b still uses it
  // A callback attached to more than one member of the group would fire again in these frames.
  Frames(3);
  EXPECT_EQ(calls, 2);
}

TEST_F(AssetBundleManagerTest, ALoadThatCannotStartStillReportsNull) {
  std::vector<std::string> calls;
  // A default AssetInfo names no bundle, so there is nothing to wait for and the null answer comes
  // within the call. A caller that waits for its callback is therefore not left hanging.
  manager->LoadAsync("nothing", Core::AssetInfo(), Record(calls, "empty"));
  EXPECT_EQ(calls, (std::vector<std::string>{"empty:null"}));
  EXPECT_EQ(manager->Load("nothing", Core::AssetInfo()), nullptr);
}

TEST_F(AssetBundleManagerTest, QueriesOnAnEmptyMap) {
  // -1 means there is nothing to measure, which keeps it apart from 0, a load that has begun but
  // made no progress.
  EXPECT_FLOAT_EQ(manager->GetLoadProgress(), -1.0f);
  EXPECT_FLOAT_EQ(manager->GetExpandProgress(), -1.0f);
  EXPECT_FLOAT_EQ(manager->GetUnloadProgress(), -1.0f);
  EXPECT_FLOAT_EQ(manager->GetLoadProgress(a), -1.0f);
  // With no loaders at all, the queries over the whole map count as finished. For a single unknown
  // path the answers differ: it is neither loaded nor expanded, but it does count as unloaded.
  EXPECT_TRUE(manager->IsLoadFinished());
  EXPECT_TRUE(manager->IsExpandFinished());
  EXPECT_TRUE(manager->IsUnloadFinished());
  EXPECT_FALSE(manager->IsLoadFinished(a));
  EXPECT_FALSE(manager->IsExpandFinished(a));
  EXPECT_TRUE(manager->IsUnloadFinished(a));
  EXPECT_EQ(manager->GetAssetBundle(a), nullptr);
}

TEST_F(AssetBundleManagerTest, ProgressOverTheMapAndOverAGroup) {
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"));
  EXPECT_FLOAT_EQ(manager->GetLoadProgress(a), 0.0f);
  EXPECT_FALSE(manager->IsLoadFinished());
  // One step completes the file loads of both a and c; the expansion of a needs the next one.
  Step();
  EXPECT_FLOAT_EQ(manager->GetLoadProgress(a), 1.0f);
  EXPECT_TRUE(manager->IsLoadFinished(a));
  // Nothing unloaded yet counts as done.
  EXPECT_FLOAT_EQ(manager->GetUnloadProgress(), 1.0f);
  // Group progress is the mean of the loaders' own fractions, not a count of assets: (1/1 + 0/2) /
  // 2 = 0.5, where counting assets would give 1 of 3.
  Step();
  // a is expanded (1 of 1), c is not (0 of 2).
  EXPECT_FLOAT_EQ(manager->GetExpandProgress(a), 0.5f);
  EXPECT_FALSE(manager->IsExpandFinished(a));

  ASSERT_NE(manager->Load("b", InfoFor("b.ab", "assets/b.txt")), nullptr);
  manager->Unload(b);
  // b unloaded; a and c untouched: 1 of 3 loaders.
  EXPECT_NEAR(manager->GetUnloadProgress(), 1.0f / 3.0f, 1e-6);
  // The group of b is b and c. b is unloaded, while c stays because a still uses it, so the mean
  // is (1 + 0) / 2 = 0.5.
  EXPECT_FLOAT_EQ(manager->GetUnloadProgress(b), 0.5f);
}

TEST_F(AssetBundleManagerTest, TerminationClearsEveryLoaderAndCompletesPendingCallbacks) {
  std::vector<std::string> calls;
  manager->LoadAsync("a", InfoFor("a.ab", "assets/a.txt"), Record(calls, "a"));
  // No step has run since the load began, so its file requests are still open when the module
  // goes. The waiting callback has to be answered within this call.
  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<AssetBundleManager>());
  EXPECT_EQ(calls, (std::vector<std::string>{"a:null"}));
  // The abandoned requests may end in these frames; they must neither call back again nor leave a
  // bundle loaded.
  Frames(2);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(alder::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Writes no manifest, so each test starts the module with the dependency data absent.
class AssetBundleManagerNoManifestTest : public AssetBundleTest {};

TEST_F(AssetBundleManagerNoManifestTest, WithoutAManifestBundlesLoadAloneSilently) {
  WriteTextBundle(Streaming(), "a.ab", {{"assets/a.txt", "A"}});
  AssetBundleManager* manager = CreateManager();
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
  EXPECT_TRUE(manager->GetDependenciedAssetBundles("a.ab").empty());
  // Without a manifest there is no hash to look up, and the caller gets an invalid one instead of
  // an error.
  EXPECT_FALSE(manager->GetAssetBundleHash("a.ab").isValid());
  EXPECT_NE(manager->Load("a", InfoFor("a.ab", "assets/a.txt")), nullptr);
  // With no dependencies known, the group is the bundle alone.
  EXPECT_EQ(manager->GetRelatedLoaders(Streaming() + "a.ab").size(), 1u);
}

}  // namespace
}  // namespace CorvidFramework::test
