// Thousands of random world changes (create, destroy now or at frame end, enable, activate,
// retype, push, add and remove bodies, teleport), made between steps and from inside contact
// callbacks, checked against a plain model after every change: bodies and colliders are where
// the model says, static bodies stand still, and every receiver hears Enter, Stay and Exit in
// order for each partner. Run under ASan it also proves nothing touches freed memory.
#include <map>
#include <random>
#include <set>
#include <utility>

#include "engine/core/settings/project_settings.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "tests/engine/physics/physics_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace alder::test {
namespace {

// Drives the engine's physics world and a plain model through the same random changes and compares
// the two. Storm draws a change, applies it to the engine object and to the Entry that mirrors it,
// then Check walks the entries. StormActor passes every contact callback to Storm::Heard, which
// keeps the set of open pairs and now and then makes another change from inside the callback, so
// Change and Check can run while a step is still on the stack. An Entry's Ref tests false once its
// object is gone, which is how dead entries are found.
struct Entry {
  Ref<SceneObject> object;
  Ref<Collider2D> collider;
  Ref<Rigidbody2D> body;  // empty: no body in the model
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  bool colliderEnabled = true;
  bool active = true;
  bool pendingDestroy = false;
};

class Storm;

class StormActor : public ActorBehaviour {
 public:
  // The callbacks dereference this, so Create sets it in the same statement that adds the
  // component.
  Storm* storm = nullptr;

 protected:
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerStay2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  void OnCollisionEnter2D(Collision2D& c) override;
  void OnCollisionStay2D(Collision2D& c) override;
  void OnCollisionExit2D(Collision2D& c) override;
};

class Storm {
 public:
  // One generator feeds every draw, so a failing seed can be replayed as long as callbacks arrive
  // in the same order.
  explicit Storm(unsigned seed) : _rng(seed) {}

  std::vector<Entry> entries;
  long callbacks = 0;
  long handlerOps = 0;

  // Gives 0 to n - 1, so n must be at least 1; Change tests for an empty list before drawing an
  // index.
  int Random(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }

  void Create() {
    SceneObject* o = SceneObject::Create("o" + std::to_string(_next++));
    o->transform()->set_position(Vector3(Uniform(-6.0f, 6.0f), Uniform(-2.0f, 8.0f), 0.0f));
    o->set_layer(Random(3) == 0 ? 8 : 0);
    Entry e;
    e.object = o;
    switch (Random(3)) {
      case 0:
        e.collider = o->AddComponent<CircleCollider2D>();
        break;
      case 1:
        e.collider = o->AddComponent<BoxCollider2D>();
        break;
      default:
        e.collider = o->AddComponent<CapsuleCollider2D>();
        break;
    }
    e.collider->set_isTrigger(Random(5) == 0);
    o->AddComponent<StormActor>()->storm = this;
    if (Random(4) != 0) {
      e.body = o->AddComponent<Rigidbody2D>();
      // One body in six draws its type from values 0 to 2, the rest take 0, so value 0 comes up
      // 5/6 + 1/18 = 8/9 of the time.
      e.type = static_cast<RigidbodyType2D>(Random(6) == 0 ? Random(3) : 0);
      e.body->set_bodyType(e.type);
    }
    entries.push_back(std::move(e));
  }

  // One random change to the world and the model.
  void Change(bool fromHandler) {
    // At 60 entries a creation draw does nothing, which bounds the scene.
    if (entries.empty() || Random(8) == 0) {
      if (entries.size() < 60) Create();
      return;
    }
    Entry& e = entries[static_cast<std::size_t>(Random(static_cast<int>(entries.size())))];
    // An object that died during a step stays listed with an empty Ref until the next Check.
    if (!e.object) return;
    // Between steps a third of the changes are steps; handlers never step.
    const int op = Random(fromHandler ? 12 : 18);
    switch (op >= 12 ? 12 : op) {
      case 0:
        DestroyImmediate(e.object.get());
        break;
      case 1:
        // The object lives on until the frame ends, so a handler can still pick it and Check still
        // holds it to the model.
        Destroy(e.object.get());
        e.pendingDestroy = true;
        break;
      case 2:
      case 9:
        // The model flips before the engine call, so a callback raised from within that call would
        // be compared with the new state.
        e.colliderEnabled = !e.colliderEnabled;
        e.collider->set_enabled(e.colliderEnabled);
        break;
      case 3:
        e.active = !e.active;
        e.object->SetActive(e.active);
        break;
      case 4:
        if (e.body) {
          e.type = static_cast<RigidbodyType2D>(Random(3));
          e.body->set_bodyType(e.type);
        }
        break;
      case 5:
      case 10:
        if (e.body)
          e.body->AddForce({Uniform(-5.0f, 5.0f), Uniform(0.0f, 8.0f)}, ForceMode2D::Impulse);
        break;
      case 6:
        if (!e.active) break;  // a body added to an inactive object waits for it
        if (e.body) {
          // The refusal also logs the one message the test accepts.
          EXPECT_EQ(e.object->AddComponent<Rigidbody2D>(), nullptr);
        } else {
          e.body = e.object->AddComponent<Rigidbody2D>();
          // An earlier body may have left another type in the entry; a new body starts Dynamic.
          e.type = RigidbodyType2D::Dynamic;
        }
        break;
      case 7:
        if (e.body) {
          DestroyImmediate(e.body.get());
          e.body.reset();
        }
        break;
      case 8:
      case 11:
        e.object->transform()->set_position(
            Vector3(Uniform(-6.0f, 6.0f), Uniform(-2.0f, 8.0f), 0.0f));
        break;
      default:
        // Handlers run by this step may add or erase entries and so move the element e refers to.
        // Nothing after this line may use e.
        Engine::Instance().Step(kH);
        break;
    }
    Check();
  }

  void Check() {
    // Dead entries go first, because the assertions below dereference the object.
    std::erase_if(entries, [](const Entry& e) { return !e.object; });
    for (const Entry& e : entries) {
      ASSERT_TRUE(e.collider);
      ASSERT_EQ(static_cast<bool>(e.body), e.object->GetComponent<Rigidbody2D>() != nullptr);
      // A collider owns shapes exactly while its object is active and it is enabled itself,
      // whatever body it has.
      const bool inWorld = e.active && e.colliderEnabled;
      ASSERT_EQ(e.collider->shapeCount() > 0, inWorld) << e.object->name();
      if (inWorld) {
        ASSERT_EQ(e.collider->attachedRigidbody(), e.body.get()) << e.object->name();
      }
      if (e.body) {
        ASSERT_EQ(e.body->bodyType(), e.type);
        if (e.type == RigidbodyType2D::Static) {
          ASSERT_EQ(e.body->velocity(), Vector2::zero());
        }
      }
    }
  }

  // Every receiver hears a partner's Enter, then Stays, then one Exit.
  void Heard(StormActor& self, Collider2D* other, char kind) {
    ++callbacks;
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->IsAlive());
    // Exit is exempt: it may reach a receiver that has just been deactivated.
    if (kind != 'X') {
      ASSERT_TRUE(self.sceneObject()->activeInHierarchy());
    }
    // The key has a direction. When A and B touch, A's behaviour with B's collider is one pair and
    // B's behaviour with A's collider is another, so each side's sequence is tracked by itself.
    const auto key = std::make_pair(self.GetInstanceID(), other->GetInstanceID());
    const bool open = _open.count(key) != 0;
    switch (kind) {
      case 'E':
        ASSERT_FALSE(open) << "second Enter for " << self.sceneObject()->name() << " / "
                           << other->sceneObject()->name();
        _open.insert(key);
        break;
      case 'S':
        ASSERT_TRUE(open) << "Stay without Enter";
        break;
      case 'X':
        ASSERT_TRUE(open) << "Exit without Enter";
        _open.erase(key);
        break;
    }
    // The set is already up to date here, so callbacks caused by the change find the right state.
    // Handler changes cannot step, so they start no nested step.
    if (Random(6) == 0) {
      ++handlerOps;
      Change(true);
    }
  }

 private:
  std::mt19937 _rng;
  int _next = 0;
  std::set<std::pair<int, int>> _open;  // (receiving behaviour, other collider) ids
};

// Trigger and collision callbacks share the same letters and set. That works because isTrigger is
// fixed in Create, so a pair does not switch kind halfway.
void StormActor::OnTriggerEnter2D(Collider2D* other) { storm->Heard(*this, other, 'E'); }
void StormActor::OnTriggerStay2D(Collider2D* other) { storm->Heard(*this, other, 'S'); }
void StormActor::OnTriggerExit2D(Collider2D* other) { storm->Heard(*this, other, 'X'); }
void StormActor::OnCollisionEnter2D(Collision2D& c) { storm->Heard(*this, c.collider(), 'E'); }
void StormActor::OnCollisionStay2D(Collision2D& c) { storm->Heard(*this, c.collider(), 'S'); }
void StormActor::OnCollisionExit2D(Collision2D& c) { storm->Heard(*this, c.collider(), 'X'); }

class PhysicsStormTest : public PhysicsTest {};

TEST_F(PhysicsStormTest, RandomChangesBetweenStepsAndInsideCallbacksKeepTheModel) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Reset();
    ProjectSettings settings = ProjectSettings::Defaults();
    settings.SetLayersCollide(8, 0, false);
    ProjectSettings::SetCurrent(settings);
    LogCapture logs;
    // The walls span x from -8 to -7 and 7 to 8, and y from -3 to 9; the floor's top is at -2.5.
    // Random positions (x within 6, y from -2 to 8) therefore have their centres inside this
    // open-topped box.
    Ground("floor", {0.0f, -3.0f}, {16.0f, 1.0f});
    Ground("left", {-7.5f, 3.0f}, {1.0f, 12.0f});
    Ground("right", {7.5f, 3.0f}, {1.0f, 12.0f});
    Storm storm(seed);
    for (int i = 0; i < 20; ++i) storm.Create();
    // A fatal assertion returns from its own function only, so the loop has to ask for failures to
    // stop at the first broken state.
    for (int i = 0; i < 2500 && !HasFatalFailure(); ++i) storm.Change(false);
    // These minimums keep the test from passing on a run where hardly any contacts or handler
    // changes took place.
    EXPECT_GT(storm.callbacks, 500);
    EXPECT_GT(storm.handlerOps, 50);
    // The only thing ever logged: refused second bodies.
    for (const CapturedLog& m : logs.Messages())
      EXPECT_NE(m.text.find("because such a component is already added"), std::string::npos)
          << m.text;
  }
}

}  // namespace
}  // namespace alder::test
