// Transform hierarchy: world and local values, reparenting, child order, paths.
#include <string>

#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// Rotations go through quaternions and leave small rounding errors, so values are compared within
// 1e-4 and not for equality.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public test::EngineTest {
 protected:
  // The parent is set with false, so the new transform keeps its local values and starts out at
  // the parent's own place.
  Transform* Make(const char* name, Transform* parent = nullptr) {
    Transform* t = SceneObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
  }
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  Transform* parent = Make("p");
  parent->set_localPosition({10, 0, 0});
  parent->set_localRotation(Quaternion::Euler(0, 0, 90));
  parent->set_localScale({2, 2, 2});
  Transform* child = Make("c", parent);
  child->set_localPosition({1, 0, 0});
  // The local (1, 0, 0) becomes (2, 0, 0) by scale, (0, 2, 0) by the turn about z, and (10, 2, 0)
  // once the parent's position is added.
  ExpectNear(child->position(), {10, 2, 0});  // scaled by 2, rotated a quarter turn
  child->set_position({0, 0, 0});
  // The same steps undone in reverse: the origin less (10, 0, 0) is (-10, 0, 0), turned back it is
  // (0, 10, 0), and halved (0, 5, 0).
  ExpectNear(child->localPosition(), {0, 5, 0});
  ExpectNear(child->TransformPoint({1, 0, 0}), child->position() + Vector3(0, 2, 0));
  ExpectNear(child->InverseTransformPoint(child->TransformPoint({3, 4, 5})), {3, 4, 5});
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalValues) {
  Transform* parent = Make("p");
  parent->set_localPosition({5, 5, 0});
  parent->set_localScale({2, 2, 2});
  Transform* keep = Make("keep");
  keep->set_localPosition({1, 1, 0});
  keep->SetParent(parent, true);
  ExpectNear(keep->position(), {1, 1, 0});
  // The parent's scale of 2 has to be cancelled for the world scale to stay 1.
  ExpectNear(keep->localScale(), {0.5f, 0.5f, 0.5f});

  Transform* local = Make("local");
  local->set_localPosition({1, 1, 0});
  local->SetParent(parent, false);
  ExpectNear(local->localPosition(), {1, 1, 0});
  // Parent position 5 plus scale 2 times local 1 gives 7 on both axes.
  ExpectNear(local->position(), {7, 7, 0});
}

TEST_F(TransformTest, CyclesAreRefused) {
  Transform* a = Make("a");
  Transform* b = Make("b", a);
  b->transform()->SetParent(nullptr);
  b->SetParent(a);
  // b already hangs below a, so this would close a loop. The refused call leaves a's parent as it
  // was, which is null.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(b->IsChildOf(a));
}

TEST_F(TransformTest, ChildOrderAndPaths) {
  Transform* root = Make("root");
  Transform* a = Make("a", root);
  Transform* b = Make("b", root);
  Transform* c = Make("c", root);
  Transform* deep = Make("deep", b);
  EXPECT_EQ(root->childCount(), 3);
  c->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), c);
  // The order is now c, a, b. Moving b to index 0 next makes it b, c, a.
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(root->Find("b/deep"), deep);
  EXPECT_EQ(root->Find("b/missing"), nullptr);
  EXPECT_EQ(root->Find("deep"), nullptr) << "Find looks at direct children first";
  EXPECT_EQ(deep->root(), root);
  // Only the direct children are let go; deep stays below b, as the last check shows.
  root->DetachChildren();
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(deep->parent(), b);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivates) {
  SceneObject* off = SceneObject::Create("off");
  off->SetActive(false);
  SceneObject* o = SceneObject::Create("o");
  o->transform()->SetParent(off->transform());
  EXPECT_FALSE(o->activeInHierarchy());
  o->transform()->SetParent(nullptr);
  // o's own switch was never turned off, so leaving the inactive parent is enough to make it
  // active again.
  EXPECT_TRUE(o->activeInHierarchy());
}

TEST_F(TransformTest, DestroyingAChildUnlinksIt) {
  Transform* root = Make("root");
  // Held as a Ref because the transform dies with its object; the Ref then tests false, where a
  // raw pointer would dangle.
  Ref<Transform> child = Make("child", root);
  DestroyImmediate(child->sceneObject());
  EXPECT_FALSE(child);
  EXPECT_EQ(root->childCount(), 0);
}

// Children leaving from the front, the middle and the end, then moved and added: the order and
// every sibling index stay right.
TEST_F(TransformTest, ChildrenLeavingInAnyOrderKeepTheRestInOrder) {
  Transform* root = Make("root");
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) Make(name, root);
  // Destroy is deferred, so the three leave their parent during the Step that follows.
  for (const char* name : {"a", "c", "f"}) Destroy(root->Find(name)->sceneObject());
  Step();
  Make("g", root);
  root->Find("e")->SetAsFirstSibling();
  std::string order;
  for (int i = 0; i < root->childCount(); ++i) {
    order += root->GetChild(i)->sceneObject()->name();
    EXPECT_EQ(root->GetChild(i)->GetSiblingIndex(), i);
  }
  // After a, c and f leave, b, d, e remain; g is appended, then e moves to the front: e, b, d, g.
  // Without b, d moves from index 2 to 1.
  EXPECT_EQ(order, "ebdg");
  root->Find("b")->SetParent(nullptr);
  EXPECT_EQ(root->Find("d")->GetSiblingIndex(), 1);
  EXPECT_EQ(root->GetChild(2)->sceneObject()->name(), "g");
}

}  // namespace
}  // namespace alder
