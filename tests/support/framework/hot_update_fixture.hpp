#pragma once
// Shared by the hot-update tests: a fresh persistent data folder and built-in resource store
// per test, the process-wide records reset, helpers to write records and bundle files, and a
// bounded frame pump for tests against the content server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/core/app/application.hpp"
#include "engine/web/web_service.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace CorvidFramework::test {

namespace fs = std::filesystem;
using Core::AssetBundleMap;
using Core::GameConfig;
using Core::GameVersion;
using Core::HotUpdateManager;
using Mapping = AssetBundleMap::AssetMapping;

using alder::test::ReadFile;
using alder::test::WriteFile;

// The MD5 text of `bytes`, as the hot update compares it.
inline std::string Md5Of(const std::string& bytes) {
  const fs::path scratch =
      fs::temp_directory_path() / ("hotupdate-md5-" + std::to_string(::getpid()));
  WriteFile(scratch, bytes);
  std::string md5 = Core::FileTools::CreateMd5ForFile(scratch.string());
  fs::remove(scratch);
  return md5;
}

inline Mapping Entry(std::string abName, std::string version, std::string size, std::string md5) {
  return Mapping(std::move(abName), std::vector<std::string>{"Assets/x"}, std::move(version),
                 std::move(size), std::move(md5), std::nullopt, std::nullopt);
}

class HotUpdateTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "corvid-hotupdate-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    persistent = folder / "persistent";
    resources = folder / "resources";
    fs::create_directories(persistent);
    fs::create_directories(resources);
    alder::Application::SetPersistentDataPath(persistent.string());
    alder::Resources::SetRoot(resources.string());
  }
  void TearDown() override {
    CorvidTest::TearDown();
    alder::Resources::SetRoot("");
    fs::remove_all(folder);
  }

  // What a new process starts with: no modules, empty records, nothing loaded from the store.
  void Restart() {
    ResetFramework();
    BindHost();
  }

  void WriteBuiltInVersion(const GameVersion& version) {
    WriteFile(resources / "GameVersion.json", Util::PlainJson::ToJson(version));
    alder::Resources::UnloadAll();
  }
  void WriteBuiltInMap(const AssetBundleMap::MappingTable& map) {
    WriteFile(resources / "AssetBundleMap.json", Util::PlainJson::ToJson(map));
    alder::Resources::UnloadAll();
  }
  void WritePersistedVersion(const GameVersion& version) const {
    WriteFile(persistent / "GameVersion.json", Util::PlainJson::ToJson(version));
  }
  GameVersion PersistedVersion() const {
    return Util::PlainJson::ToObject<GameVersion>(ReadFile(persistent / "GameVersion.json"));
  }
  AssetBundleMap::MappingTable PersistedMap() const {
    return Util::PlainJson::ToObject<AssetBundleMap::MappingTable>(
        ReadFile(persistent / "AssetBundleMap.json"));
  }
  fs::path StoredBundle(const std::string& abName) const {
    return persistent / "HotUpdate" / "AssetBundles" / "Android" / abName;
  }

  static HotUpdateManager* CreateHotUpdate() {
    if (!Core::ModuleCenter::GetBehaviourIfBound()) BindHost();
    return Core::ModuleCenter::CreateModule<HotUpdateManager>();
  }

  // Frames until `done` holds, giving the network a few milliseconds between frames. False
  // when the bound ran out.
  static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 4000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (done()) return true;
      Step();
      if (!done()) alder::WebService::Pump(5);
    }
    return done();
  }

  fs::path folder;
  fs::path persistent;
  fs::path resources;
};

}  // namespace CorvidFramework::test
