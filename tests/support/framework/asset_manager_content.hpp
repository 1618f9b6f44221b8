#pragma once
// A small content set for the asset module's tests, installed as the built-in maps before the
// module starts:
//   ui.ab      assets/ui/icon.txt "icon", assets/ui/logo.txt "logo"
//   chars.ab   assets/chars/hero.txt "hero"       (depends on shared.ab in the manifest)
//   shared.ab  assets/shared/base.txt "base"
//   resources  Story/Intro.txt "hello", Story/Outro.txt "bye"
// Bundle-map names: Icon, Logo, Hero, Both (also a resource), Missing (no such asset in its
// bundle), Broken (empty AssetPath), UiFolder (folder entry), EmptyFolder; resource-map names:
// Intro, Both, ResFolder.
#include <string>
#include <vector>

#include "engine/assets/text_asset.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace CorvidFramework::test {

class AssetContentTest : public AssetSandboxTest {
 protected:
  using Mapping = Core::AssetBundleMap::AssetMapping;
  using Mode = Core::AssetManager::AssetAccessMode;

  void SetUp() override {
    AssetSandboxTest::SetUp();
    WriteStreamingBundle("ui.ab",
                         {Text("assets/ui/icon.txt", "icon"), Text("assets/ui/logo.txt", "logo")});
    WriteStreamingBundle("chars.ab", {Text("assets/chars/hero.txt", "hero")});
    WriteStreamingBundle("shared.ab", {Text("assets/shared/base.txt", "base")});
    WriteStreamingManifest(
        {{"ui.ab", {1, 1}, {}}, {"chars.ab", {2, 2}, {"shared.ab"}}, {"shared.ab", {3, 3}, {}}});
    WriteResource("Story/Intro.txt", "hello");
    WriteResource("Story/Outro.txt", "bye");
    const Core::AssetBundleMap::MappingTable bundleMap{
        {"Icon", Entry("ui.ab", {"assets/ui/icon.txt"})},
        {"Logo", Entry("ui.ab", {"assets/ui/logo.txt"})},
        {"Hero", Entry("chars.ab", {"assets/chars/hero.txt"})},
        {"Both", Entry("ui.ab", {"assets/ui/icon.txt"})},
        {"Missing", Entry("ui.ab", {"assets/ui/none.txt"})},
        {"Broken", Entry("ui.ab", {})},
        {"UiFolder", Entry("ui.ab", {"Icon", "", "Unknown", "Hero"})},
        {"EmptyFolder", Entry("ui.ab", {})},
    };
    WriteResource("AssetBundleMap.json", Util::PlainJson::ToJson(bundleMap));
    WriteResource("ResourceMap.json",
                  R"({"Intro":"Story/Intro","Both":"Story/Intro","ResFolder":"Story"})");
  }

  static Mapping Entry(std::string abName, std::vector<std::string> assetPaths,
                       std::string updated = "") {
    return Mapping(std::move(abName), std::move(assetPaths), "1.0.0", "0", "", "",
                   std::move(updated));
  }

  // Starts the module (and with it the bundle and resources modules) over the content set;
  // the host forwards the ticks the bundle module's poll needs.
  Core::AssetManager* StartAssets() {
    host = BindHost();
    assets = Core::ModuleCenter::CreateModule<Core::AssetManager>();
    bundles = Core::AssetBundleManager::Instance();
    log.Clear();
    return assets;
  }

  static std::string TextOf(alder::Object* obj) {
    auto* text = dynamic_cast<alder::TextAsset*>(obj);
    return text ? text->text() : "<none>";
  }
  std::vector<std::string> Errors() const { return log.Texts(alder::LogType::Error); }

  // Frames until `done` holds, at most `limit`.
  template <class F>
  static bool StepUntil(F done, int limit = 20) {
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }

  TestHost* host = nullptr;
  Core::AssetManager* assets = nullptr;
  Core::AssetBundleManager* bundles = nullptr;
};

}  // namespace CorvidFramework::test
