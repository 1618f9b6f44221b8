#pragma once
// The localization module over the game's own "LocalizedStrings" table, as shipped: the content
// pipeline's table asset built from content/tables/本地化.xlsx, in a streaming bundle found
// through the bundle map, read by the config-table module. The device language is English and
// nothing is stored yet, so the module starts in "English" (index 1 of "ChineseSimplified",
// "English").
//
//   class TextLocalizerTest : public test::LocalizerTest {};
//   TEST_F(TextLocalizerTest, X) {
//     Core::Localization* local = StartModule();
//     auto* localizer = On<alder::Text>("Title")->AddComponent<Core::TextLocalizer>();
//   }
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/ConfigData/ConfigTableAssets.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace CorvidFramework::test {

class LocalizerTest : public AssetSandboxTest {
 protected:
  void SetUp() override {
    AssetSandboxTest::SetUp();
    alder::PlayerPrefs::Close();
    alder::Application::set_systemLanguage(alder::SystemLanguage::English);
    const auto assets = Core::BuildConfigTableAssets(
        {std::string(ALDER_SOURCE_DIR) + "/content/tables/本地化.xlsx"});
    WriteStreamingBundle(
        "tables.ab", {{"assets/tables/localizedstrings.bytes", alder::bundlefile::AssetKind::Bytes,
                       assets.at("LocalizedStrings")}});
    WriteStreamingManifest({{"tables.ab", {1, 1}, {}}});
    Core::AssetBundleMap::MappingTable map;
    map.emplace("LocalizedStrings",
                Core::AssetBundleMap::AssetMapping(
                    "tables.ab", std::vector<std::string>{"assets/tables/localizedstrings.bytes"},
                    "1.0.0", "0", "", "", ""));
    WriteResource("AssetBundleMap.json", Util::PlainJson::ToJson(map));
    WriteResource("ResourceMap.json", "{}");
    BindHost();
    FCorvid::Storage()->Clear();
    Core::ModuleCenter::CreateModule<Core::AssetManager>();
    Core::ModuleCenter::CreateModule<Core::CorvidDataManager>();
    log.Clear();
  }
  void TearDown() override {
    alder::PlayerPrefs::Close();
    AssetSandboxTest::TearDown();
  }

  // The module, started through the facade, with its start-up lines dropped from the log.
  Core::Localization* StartModule() {
    Core::Localization* local = FCorvid::Local();
    EXPECT_EQ(local->CurrentLanguageName(), "English");
    log.Clear();
    return local;
  }

  // A fresh scene object holding a component of each kind, added in this order.
  template <class... Kinds>
  static alder::SceneObject* On(std::string name) {
    alder::SceneObject* object = alder::SceneObject::Create(std::move(name));
    (object->AddComponent<Kinds>(), ...);
    return object;
  }
};

}  // namespace CorvidFramework::test
