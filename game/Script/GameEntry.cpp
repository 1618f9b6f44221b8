#include "game/Script/GameEntry.hpp"

#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"

ALDER_TYPE(Platformer::GameEntry, alder::ActorBehaviour, "Platformer.GameEntry");

namespace Platformer {

namespace {
constexpr const char* kTitleScene = "Title";
}

void GameEntry::Start() {
  auto* config = CorvidFramework::FCorvid::Config();
  config->LoadAll();
  alder::Debug::Log("config tables loaded: " + std::to_string(config->GetSheet1().size()) + " + " +
                    std::to_string(config->GetSheet2().size()) + " rows, " +
                    std::to_string(config->GetLocalizedStrings().size()) + " localized strings");
  // The scene lives in a scene bundle: loading it by name through the asset module loads that
  // bundle (and what it depends on), after which the scene manager finds the scene.
  CorvidFramework::FCorvid::Asset()->Load(kTitleScene);
  _sceneLoadedToken =
      alder::SceneManager::AddSceneLoaded([](alder::Scene scene, alder::LoadSceneMode) {
        alder::Debug::Log("scene loaded: " + scene.name());
      });
  alder::SceneManager::LoadScene(kTitleScene);
}

void GameEntry::OnDestroy() {
  if (_sceneLoadedToken != 0) alder::SceneManager::RemoveSceneLoaded(_sceneLoadedToken);
}

}  // namespace Platformer
