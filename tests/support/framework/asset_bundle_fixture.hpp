#pragma once
// Shared by the bundle tests: a fresh streaming-assets and persistent folder per test, bundles
// of text assets written into them, the bundle module created on demand, and a bounded frame
// pump for work that ends on a later frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/app/application.hpp"
#include "engine/web/web_service.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleLoader.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace CorvidFramework::test {

namespace fs = std::filesystem;

// Asset path inside a bundle -> its text.
using TextAssets = std::vector<std::pair<std::string, std::string>>;

inline std::vector<std::uint8_t> TextBundleBytes(const TextAssets& assets) {
  alder::bundlefile::BundleSpec spec;
  for (const auto& [path, text] : assets)
    spec.assets.push_back({path, alder::bundlefile::AssetKind::Text,
                           std::vector<std::uint8_t>(text.begin(), text.end())});
  return alder::bundlefile::WriteBundle(spec);
}

using alder::test::WriteFile;

inline std::string TextOf(alder::Object* asset) {
  auto* text = dynamic_cast<alder::TextAsset*>(asset);
  return text ? text->text() : std::string("<none>");
}

class AssetBundleTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold "/": flattened, the folder stays one level and is removed whole.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root =
        fs::temp_directory_path() / ("corvid-bundles-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "StreamingAssets");
    fs::create_directories(root / "Persistent");
    alder::Application::SetStreamingAssetsPath((root / "StreamingAssets").string());
    alder::Application::SetPersistentDataPath((root / "Persistent").string());
    host = BindHost();
  }

  // Pending engine operations outlive an engine reset: the modules go first, then the engine
  // finishes what is pending, then the fixture's reset unloads whatever is still loaded.
  void TearDown() override {
    Core::ModuleCenter::ResetForTests();
    Frames(2);
    CorvidTest::TearDown();
    Core::AssetBundleLoader::RemoteLoadTimeoutSeconds = 60.0;
    fs::remove_all(root);
  }

  static std::string Streaming() { return Core::AssetBundleHelper::GetStreamingAssetsPath(); }

  // Writes a bundle of text assets at folder + name and returns that full path.
  static std::string WriteTextBundle(const std::string& folder, const std::string& name,
                                     const TextAssets& assets) {
    WriteFile(folder + name, TextBundleBytes(assets));
    return folder + name;
  }

  // The packaged manifest: bundle name -> its direct dependencies.
  static void WriteManifest(
      const std::vector<std::pair<std::string, std::vector<std::string>>>& bundles) {
    std::vector<alder::bundlefile::ManifestEntry> entries;
    for (const auto& [name, dependencies] : bundles)
      entries.push_back({name, alder::Hash128{}, dependencies});
    WriteFile(Streaming() + "Android", alder::bundlefile::WriteManifestBundle(entries));
  }

  static Core::AssetBundleManager* CreateManager() {
    return Core::ModuleCenter::CreateModule<Core::AssetBundleManager>();
  }

  // The info the asset module builds for an asset of bundle `abName` in `folder`.
  static Core::AssetInfo InfoFor(const std::string& abName, const std::string& assetPath,
                                 const std::string& folder = Streaming()) {
    return Core::AssetInfo(Core::AssetTypeEnum::ASSET_BUNDLE, std::vector<std::string>{assetPath},
                           folder, abName);
  }

  // Steps frames until `done` holds; false when it still does not after `maxFrames`.
  static bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step();
    return done();
  }

  // The same for network work: between frames the network is given a few milliseconds.
  static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Step();
      if (!done()) alder::WebService::Pump(5);
    }
    return done();
  }

  fs::path root;
  TestHost* host = nullptr;
};

}  // namespace CorvidFramework::test
