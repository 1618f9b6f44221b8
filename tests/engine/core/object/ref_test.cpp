// Handles to destroyed objects: member access raises the engine's null reference error, which a
// callback's guard logs while the frame goes on; hashed containers keep finding their keys.
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/log_type.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

using RefTest = test::EngineTest;

TEST_F(RefTest, MemberAccessThroughADeadOrEmptyHandleThrowsNullReference) {
  Ref<Object> dead;
  {
    Object gone("gone");
    dead = &gone;
    EXPECT_EQ(dead->name(), "gone");
  }
  const Ref<Object> empty;
  const Ref<Object>* handles[] = {&dead, &empty};
  for (const Ref<Object>* handle : handles) {
    try {
      (void)(*handle)->name();
      ADD_FAILURE() << "no exception";
    } catch (const NullReferenceException& e) {
      EXPECT_STREQ(e.what(), "Object reference not set to an instance of an object.");
    }
    EXPECT_THROW((void)**handle, NullReferenceException);
    EXPECT_EQ(handle->get(), nullptr) << "get() stays the quiet form";
  }
}

class Chaser : public ActorBehaviour {
 public:
  Ref<SceneObject> target;
  int updates = 0;
  void Update() override {
    ++updates;
    (void)target->name();
  }
};

TEST_F(RefTest, StaleHandleInACallbackIsLoggedAndTheFrameGoesOn) {
  test::LogCapture log;
  auto* chaser = SceneObject::CreateWith<Chaser>("chaser")->GetComponent<Chaser>();
  chaser->target = SceneObject::Create("prey");
  Step();
  DestroyImmediate(chaser->target.get());
  Frames(2);
  EXPECT_EQ(chaser->updates, 3);
  EXPECT_EQ(
      log.Texts(LogType::Exception),
      (std::vector<std::string>(
          2, "NullReferenceException: Object reference not set to an instance of an object.")));
}

// Equality is the engine's: a dead handle equals null and every other dead handle. Hashed
// containers key on the handle's identity instead, so a key whose object dies stays findable.
TEST_F(RefTest, HashedContainersKeepKeysWhoseObjectsDied) {
  Ref<SceneObject> a = SceneObject::Create("a");
  Ref<SceneObject> b = SceneObject::Create("b");
  std::unordered_set<Ref<SceneObject>> set{a, b};
  std::unordered_map<Ref<SceneObject>, int> map{{a, 1}, {b, 2}};
  DestroyImmediate(a.get());
  DestroyImmediate(b.get());
  EXPECT_TRUE(a == b) << "engine equality: both are null now";
  EXPECT_TRUE(a == nullptr);
  EXPECT_FALSE(std::equal_to<Ref<SceneObject>>{}(a, b)) << "container equality: identity";
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(a), 1u);
  EXPECT_EQ(map.at(b), 2);
  EXPECT_EQ(set.count(Ref<SceneObject>()), 0u);
  EXPECT_EQ(set.erase(a), 1u);
  EXPECT_EQ(map.erase(b), 1u);
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
}  // namespace alder
