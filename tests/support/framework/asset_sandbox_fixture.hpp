#pragma once
// A content sandbox for the asset module's tests: a temporary folder holding the packaged
// streaming folder, the persistent folder and the built-in resource store, set as the
// engine's paths; the fixture's reset empties every static holder of the content pipeline.
//
//   class LoadTest : public CorvidFramework::test::AssetSandboxTest {};
//   TEST_F(LoadTest, X) {
//     WriteResource("Story/Intro.txt", "hello");
//     WriteStreamingBundle("story.ab", {Text("assets/story/intro.txt", "hi")});
//     ...
//   }
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle_format.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/app/application.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

class AssetSandboxTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("corvid-assets-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
            info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "streaming");
    std::filesystem::create_directories(root / "persistent");
    std::filesystem::create_directories(root / "resources");
    alder::Application::SetStreamingAssetsPath((root / "streaming").string());
    alder::Application::SetPersistentDataPath((root / "persistent").string());
    alder::Resources::SetRoot((root / "resources").string());
  }

  void TearDown() override {
    CorvidTest::TearDown();
    alder::Resources::SetRoot("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // `relative` with its extension ("Story/Intro.txt").
  void WriteResource(const std::string& relative, std::string_view text) const {
    WriteFile(root / "resources" / relative, text);
  }
  void WritePersisted(const std::string& relative, std::string_view text) const {
    WriteFile(root / "persistent" / relative, text);
  }

  static alder::bundlefile::SourceAsset Text(std::string path, std::string_view text) {
    return {std::move(path), alder::bundlefile::AssetKind::Text,
            std::vector<std::uint8_t>(text.begin(), text.end())};
  }
  // A scene-object template with one root object of that name.
  static std::string TemplateJson(std::string_view rootName) {
    return R"({"format":"alder-scene","version":1,"objects":[{"id":1,"name":")" +
           std::string(rootName) + R"("}]})";
  }

  // The bundle folders below the sandbox, as the bundle module names them.
  std::filesystem::path StreamingBundleFolder() const {
    return root / "streaming" / "AssetBundles" / "Android";
  }
  std::filesystem::path HotUpdateBundleFolder() const {
    return root / "persistent" / "HotUpdate" / "AssetBundles" / "Android";
  }
  std::string StreamingBundlePath(const std::string& abName) const {
    return (StreamingBundleFolder() / abName).string();
  }

  void WriteBundle(const std::filesystem::path& folder, const std::string& abName,
                   std::vector<alder::bundlefile::SourceAsset> assets) const {
    alder::bundlefile::BundleSpec spec;
    spec.assets = std::move(assets);
    WriteFile(folder / abName, alder::bundlefile::WriteBundle(spec));
  }
  void WriteStreamingBundle(const std::string& abName,
                            std::vector<alder::bundlefile::SourceAsset> assets) const {
    WriteBundle(StreamingBundleFolder(), abName, std::move(assets));
  }
  // The packaged manifest bundle ("Android" in the streaming bundle folder).
  void WriteStreamingManifest(const std::vector<alder::bundlefile::ManifestEntry>& entries) const {
    WriteFile(StreamingBundleFolder() / "Android", alder::bundlefile::WriteManifestBundle(entries));
  }

  std::filesystem::path root;
};

}  // namespace CorvidFramework::test
