#pragma once
// Small scene trees for the scene-graph extension tests, built through the engine.
#include <string>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

class Marker : public alder::ActorBehaviour {};
class Health : public alder::ActorBehaviour {};

class SceneTreeTest : public CorvidTest {
 protected:
  // A new active object, under `parent` when one is given (local placement kept).
  static alder::SceneObject* Make(std::string name, alder::SceneObject* parent = nullptr) {
    alder::SceneObject* object = alder::SceneObject::Create(std::move(name));
    if (parent) object->transform()->SetParent(parent->transform(), false);
    return object;
  }
  static int Children(const alder::SceneObject* object) {
    return object->transform()->childCount();
  }
  static alder::SceneObject* Child(const alder::SceneObject* object, int index) {
    return object->transform()->GetChild(index)->sceneObject();
  }
};

}  // namespace CorvidFramework::test

// Registered once per test program: the header is included by one test source each.
ALDER_TYPE(CorvidFramework::test::Marker, alder::ActorBehaviour, "CorvidFramework.Tests.Marker");
ALDER_TYPE(CorvidFramework::test::Health, alder::ActorBehaviour, "CorvidFramework.Tests.Health");
