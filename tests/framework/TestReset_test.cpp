// The framework's resets are in the engine's one list: after the fixture's reset nothing a test
// left in the module center, the process-wide records or the loaded bundles is still there.
// A registration dropped from the framework's libraries would show here first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/base/test_reset.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using namespace Core;

class TestResetTest : public CorvidTest {
 protected:
  // Something in every holder the framework registers, and a loaded bundle.
  static void LeaveStateBehind() {
    BindHost();
    AssetManager::ForceRemoteAssetBundle = true;
    const std::vector<std::string> paths{"Assets/x"};
    AssetBundleMap::set_Mappings(
        {{"Hero", AssetBundleMap::AssetMapping("hero.ab", paths, "1", "1", "md5", std::nullopt,
                                               std::nullopt)}});
    ResourceMap::set_Mappings({{"UI/Icon", "UI/Icon"}});
    GameConfig::LocalGameVersion().EnableHotUpdate = true;
    alder::Application::SetStreamingAssetsPath("/first/streaming");
    AssetBundleHelper::GetStreamingAssetsPath();  // fixed on first use
    alder::bundlefile::BundleSpec spec;
    spec.assets.push_back({"assets/a.txt", alder::bundlefile::AssetKind::Text, {'a'}});
    ASSERT_NE(alder::AssetBundle::LoadFromMemory(alder::bundlefile::WriteBundle(spec)), nullptr);
  }
  static void ExpectFresh() {
    EXPECT_EQ(ModuleCenter::GetBehaviourIfBound(), nullptr);
    EXPECT_FALSE(AssetManager::ForceRemoteAssetBundle);
    EXPECT_TRUE(AssetBundleMap::Mappings().empty());
    EXPECT_TRUE(ResourceMap::Mappings().empty());
    EXPECT_FALSE(GameConfig::LocalGameVersion().EnableHotUpdate);
    EXPECT_TRUE(alder::AssetBundle::GetAllLoadedAssetBundles().empty());
    alder::Application::SetStreamingAssetsPath("/second/streaming");
    EXPECT_EQ(AssetBundleHelper::GetStreamingAssetsPath().rfind("/second/streaming", 0), 0u)
        << AssetBundleHelper::GetStreamingAssetsPath();
  }
};

TEST_F(TestResetTest, TheFixturesResetLeavesAFreshFramework) {
  LeaveStateBehind();
  alder::ResetStaticStateForTests();
  ExpectFresh();
}

TEST_F(TestResetTest, AFrameworkRestartKeepsTheEnginesObjectsAndSettings) {
  LeaveStateBehind();
  alder::Ref<alder::SceneObject> kept(alder::SceneObject::Create("kept"));
  ResetFramework();
  EXPECT_TRUE(kept);
  EXPECT_EQ(alder::Application::streamingAssetsPath(), "/first/streaming");
  ExpectFresh();
}

}  // namespace
}  // namespace CorvidFramework::test
