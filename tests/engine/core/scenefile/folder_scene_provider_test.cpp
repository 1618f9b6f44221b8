// Scenes and templates served from a folder of files, loaded by name through SceneManager.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "engine/core/scene/world.hpp"
#include "engine/core/scenefile/folder_scene_provider.hpp"
#include "tests/support/core/scene_test_types.hpp"

namespace scenetest {
namespace {

namespace fs = std::filesystem;
using alder::FolderSceneProvider;
using alder::LogType;
using alder::Ref;
using alder::SceneManager;
using alder::SceneObject;
using Lines = std::vector<std::string>;

// The line expected for a scene name that cannot be loaded, whether the name was rejected or the
// file is missing.
std::string Unknown(const std::string& name) {
  return "Scene '" + name +
         "' couldn't be loaded because it has not been added to the build settings or the "
         "AssetBundle has not been "
         "loaded.";
}
std::string Rejected(const std::string& name) {
  return "Scene folder: rejected name '" + name +
         "'; a name may not be empty or contain '/', '\\' or '..'";
}

// A scratch folder "<tmp>/scenes" with Level1 and a template, and a scene file next to the
// folder that no name may reach.
class FolderTest : public SceneFileTest {
 protected:
  void SetUp() override {
    SceneFileTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep test processes that run side by side out of each other's
    // folders.
    _root = fs::temp_directory_path() /
            ("alder_scenefile_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(_root);
    folder = _root / "scenes";
    fs::create_directories(folder / "sub");
    Write(folder / "Level1.scene.json",
          R"({"format":"alder-scene","version":1,"objects":[
               {"name":"Ground","components":[{"type":"Test.Mover"}]},
               {"name":"Sky"}]})");
    Write(
        folder / "Bullet.template.json",
        R"({"format":"alder-scene","version":1,"objects":[{"name":"Bullet","components":[{"type":"Test.Mover"}]}]})");
    Write(_root / "secret.scene.json",
          R"({"format":"alder-scene","version":1,"objects":[{"name":"Secret"}]})");
    Write(folder / "sub" / "Inner.scene.json",
          R"({"format":"alder-scene","version":1,"objects":[{"name":"Inner"}]})");
    // Registered once the files are in place, for the folder "scenes" only, so its parent with
    // secret.scene.json lies outside.
    SceneManager::AddProvider(std::make_shared<FolderSceneProvider>(folder));
  }
  void TearDown() override {
    SceneFileTest::TearDown();
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(_root, ignored);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // next line can read it.
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  fs::path folder;

 private:
  fs::path _root;
};

TEST_F(FolderTest, LoadSceneBuildsTheFileAtTheNextFrameAndKeepsOnlyWhatWasKept) {
  Ref<SceneObject> kept = SceneObject::Create("Music");
  alder::DontDestroyOnLoad(kept.get());
  Ref<SceneObject> dropped = SceneObject::CreateWith<Mover>("Menu");
  Ref<SceneObject> bullet = alder::LoadTemplateFile(folder, "Bullet");
  ASSERT_TRUE(bullet);
  // Menu's Mover has recorded its own events by now; clearing them leaves just those of the loaded
  // scene for the comparison below.
  g_events.clear();

  SceneManager::LoadScene("Level1");
  EXPECT_EQ(SceneObject::Find("Ground"), nullptr) << "nothing happens before the next frame";
  EXPECT_TRUE(dropped);

  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level1");
  SceneObject* ground = SceneObject::Find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->scene(), SceneManager::GetActiveScene());
  EXPECT_NE(SceneObject::Find("Sky"), nullptr);
  // Sky has no Mover, so Ground alone records anything.
  EXPECT_EQ(g_events, (Lines{"Awake Ground", "OnEnable Ground"}));
  EXPECT_TRUE(ground->GetComponent<Mover>()->HasStarted())
      << "built before Start runs in that frame";
  // Music was marked with DontDestroyOnLoad and survives the change of scene; Menu, created the
  // same way but unmarked, goes.
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(bullet) << "templates belong to no scene";
  EXPECT_EQ(logs.Count(LogType::Error), 0u);
}

TEST_F(FolderTest, NamesThatCouldLeaveTheFolderAreRejected) {
  // The first two names match files that SetUp wrote, so a load would succeed if the name were
  // simply joined to the folder. The refusal comes from the name, not from a missing file.
  for (const std::string name : {"../secret", "sub/Inner", "sub\\Inner", "..", ""}) {
    SCOPED_TRACE(name);
    logs.Clear();
    SceneManager::LoadScene(name);
    Step();
    // Each bad name gives two lines in this order: the folder's reason, then the general line that
    // the scene cannot be loaded.
    EXPECT_EQ(logs.Texts(LogType::Error), (Lines{Rejected(name), Unknown(name)}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
  }
  logs.Clear();
  EXPECT_EQ(alder::LoadTemplateFile(folder, "../secret"), nullptr);
  // The template is asked of the folder directly, so the rejection stands alone, without the scene
  // line.
  EXPECT_EQ(logs.Texts(LogType::Error), Lines{Rejected("../secret")});
  EXPECT_EQ(SceneObject::Find("Secret"), nullptr);
  EXPECT_EQ(SceneObject::Find("Inner"), nullptr);
}

TEST_F(FolderTest, MissingFilesAreReportedAndChangeNothing) {
  Ref<SceneObject> stays = SceneObject::Create("Stays");
  SceneManager::LoadScene("Nope");
  Step();
  // A well-formed name without a file gives only the general line; the folder adds no line of its
  // own.
  EXPECT_EQ(logs.Texts(LogType::Error), Lines{Unknown("Nope")});
  EXPECT_TRUE(stays);

  logs.Clear();
  EXPECT_EQ(alder::LoadTemplateFile(folder, "Missile"), nullptr);
  // A scene file that went away between the request and its frame.
  FolderSceneProvider(folder).BuildScene("Gone");
  // Here the files are asked for directly, without LoadScene's look-up by name, so each failure
  // names the full path that could not be read.
  EXPECT_EQ(
      logs.Texts(LogType::Error),
      (Lines{"Scene folder: cannot read '" + (folder / "Missile.template.json").string() + "'",
             "Scene folder: cannot read '" + (folder / "Gone.scene.json").string() + "'"}));
  EXPECT_EQ(engine().world().objects().size(), 1u) << "only Stays";
}

}  // namespace
}  // namespace scenetest
