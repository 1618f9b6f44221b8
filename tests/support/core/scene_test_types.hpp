#pragma once
// Components and a fixture shared by the scene file tests. Each test executable includes this
// once, so each registers these types once.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/math/color.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/component_lookup.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace scenetest {

// What the lifecycle callbacks saw, in order ("Awake Hero", "OnEnable Hero", ...).
inline std::vector<std::string> g_events;

// Stands for an asset the content pipeline would own.
class Sprite : public alder::Object {
 public:
  using Object::Object;
};

class Mover : public alder::ActorBehaviour {
 public:
  float speed = 1;
  int lives = 3;
  std::string label;
  alder::Vector3 offset = alder::Vector3::zero();
  alder::Quaternion turn = alder::Quaternion::identity();
  alder::Color tint = alder::Color::white();
  alder::Ref<Mover> buddy;
  alder::Ref<alder::SceneObject> target;
  alder::Ref<alder::Transform> anchor;
  alder::Ref<Sprite> sprite;
  alder::Ref<alder::SceneObject> bullet;
  std::vector<alder::Ref<Mover>> squad;

  // Not registered: what Awake found already set.
  Mover* buddyAtAwake = nullptr;
  float speedAtAwake = 0;

 protected:
  void Awake() override {
    buddyAtAwake = buddy.get();
    speedAtAwake = speed;
    g_events.push_back("Awake " + sceneObject()->name());
  }
  void OnEnable() override { g_events.push_back("OnEnable " + sceneObject()->name()); }
};

// A component without the enabled switch.
class Marker : public alder::Component {
 public:
  int value = 0;
};

}  // namespace scenetest

ALDER_TYPE(scenetest::Sprite, alder::Object, "Test.Sprite");
ALDER_TYPE(scenetest::Mover, alder::ActorBehaviour, "Test.Mover",
           fields(speed, lives, label, offset, turn, tint, buddy, target, anchor, sprite, bullet,
                  squad));
ALDER_TYPE(scenetest::Marker, alder::Component, "Test.Marker", fields(value));

namespace scenetest {

// A fresh engine, no asset hooks, an empty event list and a log capture per test.
class SceneFileTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
    alder::SceneFiles::SetAssetResolver({});
    alder::SceneFiles::SetAssetNamer({});
  }
  void TearDown() override {
    alder::SceneFiles::SetAssetResolver({});
    alder::SceneFiles::SetAssetNamer({});
    EngineTest::TearDown();
  }

  // Resolves {"asset": name} to the sprites made with MakeSprite (any type check is the reader's).
  void ResolveSprites() {
    alder::SceneFiles::SetAssetResolver(
        [this](std::string_view name, const alder::TypeInfo&) -> alder::Object* {
          for (auto& s : _sprites)
            if (s->name() == name) return s.get();
          return nullptr;
        });
  }
  Sprite* MakeSprite(std::string name) {
    return _sprites.emplace_back(std::make_unique<Sprite>(std::move(name))).get();
  }

  // The document around `objects`, as a file would hold it.
  static nlohmann::json Doc(nlohmann::json objects) {
    return {{"format", "alder-scene"}, {"version", 1}, {"objects", std::move(objects)}};
  }

  alder::test::LogCapture logs;

 private:
  std::vector<std::unique_ptr<Sprite>> _sprites;
};

}  // namespace scenetest
