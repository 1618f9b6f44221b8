// Transform extensions through the engine's transforms: per-axis changes, searches by name,
// siblings, first and last children, resets and re-parenting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/Extensions/Alder/TransformExts.hpp"
#include "tests/support/framework/ext_scene_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Exts = TransformExts;
using alder::Vector3;
using Transforms = std::vector<alder::Transform*>;

// The tolerance is absolute and applies to each axis alone, so positions recomputed through a
// parent's offset or quarter turn pass despite float rounding.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformExtsTest : public SceneTreeTest {
 protected:
  static alder::Transform* T(alder::SceneObject* object) { return object->transform(); }
};

TEST_F(TransformExtsTest, PerAxisChangesTouchOneComponentOfTheRightVector) {
  using Change = void (*)(const Exts::Receiver&, float);
  // Selects which of the transform's three vectors a row reads back after the change.
  enum Vector { World, Local, Scale };
  struct Case {
    const char* name;
    Change change;
    Vector vector;
    Vector3 expected;
  };
  // From world (1, 2, 3) under a parent at (10, 0, 0): local (-9, 2, 3), scale (1, 1, 1).
  const Case cases[] = {
      {"SetPositionX", &Exts::SetPositionX, World, {5, 2, 3}},
      {"SetPositionY", &Exts::SetPositionY, World, {1, 5, 3}},
      {"SetPositionZ", &Exts::SetPositionZ, World, {1, 2, 5}},
      {"AddPositionX", &Exts::AddPositionX, World, {6, 2, 3}},
      {"AddPositionY", &Exts::AddPositionY, World, {1, 7, 3}},
      {"AddPositionZ", &Exts::AddPositionZ, World, {1, 2, 8}},
      {"SetLocalPositionX", &Exts::SetLocalPositionX, Local, {5, 2, 3}},
      {"SetLocalPositionY", &Exts::SetLocalPositionY, Local, {-9, 5, 3}},
      {"SetLocalPositionZ", &Exts::SetLocalPositionZ, Local, {-9, 2, 5}},
      {"AddLocalPositionX", &Exts::AddLocalPositionX, Local, {-4, 2, 3}},
      {"AddLocalPositionY", &Exts::AddLocalPositionY, Local, {-9, 7, 3}},
      {"AddLocalPositionZ", &Exts::AddLocalPositionZ, Local, {-9, 2, 8}},
      {"SetLocalScaleX", &Exts::SetLocalScaleX, Scale, {5, 1, 1}},
      {"SetLocalScaleY", &Exts::SetLocalScaleY, Scale, {1, 5, 1}},
      {"SetLocalScaleZ", &Exts::SetLocalScaleZ, Scale, {1, 1, 5}},
      {"AddLocalScaleX", &Exts::AddLocalScaleX, Scale, {6, 1, 1}},
      {"AddLocalScaleY", &Exts::AddLocalScaleY, Scale, {1, 6, 1}},
      {"AddLocalScaleZ", &Exts::AddLocalScaleZ, Scale, {1, 1, 6}},
  };
  // The parent's offset makes world and local x differ, so a change applied in the wrong space
  // shows. World x set to 5 is local x -5, while local x set to 5 is world x 15.
  alder::SceneObject* parent = Make("Parent");
  T(parent)->set_position({10, 0, 0});
  alder::Transform* t = T(Make("Moved", parent));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one transform, so position and scale are put back before each change;
    // otherwise the add rows would build on the row before.
    t->set_position({1, 2, 3});
    t->set_localScale(Vector3::one());
    // Set and add rows get the same argument. Starting from local x -9, SetLocalPositionX gives 5
    // and AddLocalPositionX gives -9 + 5 = -4.
    c.change(t, 5.0f);
    const Vector3 actual = c.vector == World   ? t->position()
                           : c.vector == Local ? t->localPosition()
                                               : t->localScale();
    ExpectNear(actual, c.expected);
  }
  // The last row left the scale at (1, 1, 6), so it is reset before the fractional step, which
  // must give 1 + 0.5 = 1.5 and leave x and z at 1.
  t->set_localScale(Vector3::one());
  Exts::AddLocalScaleY(t, 0.5f);
  ExpectNear(t->localScale(), {1, 1.5f, 1});
}

// Root > Item, Item1 (> BigItem), Other(inactive) > Item
class NameSearchTest : public TransformExtsTest {
 protected:
  // The root object is itself named "Item", which lets the tests tell whether a search counts its
  // receiver. Creation order matters, because the expected lists below follow it.
  void SetUp() override {
    TransformExtsTest::SetUp();
    root = Make("Item");
    item = Make("Item", root);
    item1 = Make("Item1", root);
    bigItem = Make("BigItem", item1);
    other = Make("Other", root);
    Make("Item", other);
    // Only Other is switched off; the Item below it is left as it was made. Searches that skip
    // this branch therefore do so because of the parent.
    other->SetActive(false);
  }
  alder::SceneObject* root = nullptr;
  alder::SceneObject* item = nullptr;
  alder::SceneObject* item1 = nullptr;
  alder::SceneObject* bigItem = nullptr;
  alder::SceneObject* other = nullptr;
};

// The matches come in depth-first order, with a parent before its children and BigItem straight
// after Item1. The branch under Other is missing because it is inactive.
TEST_F(NameSearchTest, ChildrensMatchByContainingTheTextReceiverIncluded) {
  EXPECT_EQ(Exts::FindChildrens(T(root), "Item"),
            (Transforms{T(root), T(item), T(item1), T(bigItem)}));
  // Letter case counts: the lower-case text matches none of the names.
  EXPECT_EQ(Exts::FindChildrens(T(root), "item"), Transforms{});
  // Starting at the inactive Other finds nothing, although a child named Item sits right below it.
  EXPECT_EQ(Exts::FindChildrens(T(other), "Item"), Transforms{});
}

TEST_F(NameSearchTest, ChildrenMatchesExactlyAndNeverTheReceiver) {
  EXPECT_EQ(Exts::FindChildren(T(root), "Item"), T(item));
  // Item1 bears the wanted name itself, yet the answer is null, as only objects below the receiver
  // are candidates.
  EXPECT_EQ(Exts::FindChildren(T(item1), "Item1"), nullptr);
  // BigItem lies two levels down, so the search goes past the direct children. "Big" on the next
  // line is only part of a name and finds nothing.
  EXPECT_EQ(Exts::FindChildren(T(root), "BigItem"), T(bigItem));
  EXPECT_EQ(Exts::FindChildren(T(root), "Big"), nullptr);
  EXPECT_EQ(Exts::FindChildren(T(bigItem), "BigItem"), nullptr);
}

TEST_F(NameSearchTest, ParentsByNameAndByCondition) {
  // The climb starts at the parent and passes Item1, whose name only begins with the wanted text,
  // before it reaches the root.
  EXPECT_EQ(Exts::FindParent(T(bigItem), "Item"), T(root));
  EXPECT_EQ(Exts::FindParent(T(bigItem), "BigItem"), nullptr);
  EXPECT_EQ(Exts::FindParent(T(root), "Item"), nullptr);
  // Searching backwards from position 0 can match only at the start, so this accepts Item and
  // Item1 but not BigItem.
  const auto named = [](alder::Transform* t) {
    return t->sceneObject()->name().rfind("Item", 0) == 0;
  };
  // Ancestors are listed nearest first. The root on the next line fits the condition itself but
  // has no parent, so its empty list shows that the receiver is not tested.
  EXPECT_EQ(Exts::FindParents(T(bigItem), named), (Transforms{T(item1), T(root)}));
  EXPECT_EQ(Exts::FindParents(T(root), named), Transforms{});
}

TEST_F(NameSearchTest, PeersAreTheActiveSiblingsInOrder) {
  // The flag decides whether the receiver is part of its own list. Other is left out in both calls
  // because it is inactive.
  EXPECT_EQ(Exts::FindPeers(T(item1), true), (Transforms{T(item), T(item1)}));
  EXPECT_EQ(Exts::FindPeers(T(item1), false), Transforms{T(item)});
  // The name may be a path, resolved from the receiver's parent, and it reaches into the inactive
  // Other, unlike FindPeers.
  EXPECT_EQ(Exts::FindPeer(T(item), "Other/Item"), T(other)->GetChild(0));
  EXPECT_EQ(Exts::FindPeer(T(item), "Missing"), nullptr);
  // Both siblings carry the component, so leaving out the receiver's own one is visible in the
  // result.
  item->AddComponent<Marker>();
  item1->AddComponent<Marker>();
  EXPECT_EQ(Exts::PeerComponets<Marker>(T(item1), false),
            std::vector<Marker*>{item->GetComponent<Marker>()});
  // Peers are reached through the parent, so a root object makes both searches throw instead of
  // returning an empty result.
  EXPECT_THROW(Exts::FindPeers(T(root), true), alder::NullReferenceException);
  EXPECT_THROW(Exts::FindPeer(T(root), "Item"), alder::NullReferenceException);
}

// With the flag false the outermost children count whatever their state. With it true the search
// goes inward to the nearest active one: for inactive, active, inactive, both ends give index 1.
TEST_F(TransformExtsTest, FirstAndLastChildWithAndWithoutTheActiveTest) {
  struct Case {
    const char* label;
    std::vector<bool> active;
    int first;  // index found with findActiveObject, -1 for none
    int last;
  };
  const Case cases[] = {
      {"active, inactive, inactive", {true, false, false}, 0, 0},
      {"inactive, active, inactive", {false, true, false}, 1, 1},
      {"all inactive", {false, false, false}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row gets a parent of its own, so children of earlier rows cannot be counted.
    alder::SceneObject* parent = Make("Parent");
    std::vector<alder::Transform*> children;
    for (bool active : c.active) {
      alder::SceneObject* child = Make("Child", parent);
      child->SetActive(active);
      children.push_back(T(child));
    }
    EXPECT_EQ(Exts::GetFirstChild(T(parent), false), children.front());
    EXPECT_EQ(Exts::GetLastChild(T(parent), false), children.back());
    // An index of -1 stands for no active child and must come back as null; the test also keeps it
    // from being used as a subscript.
    EXPECT_EQ(Exts::GetFirstChild(T(parent), true), c.first < 0 ? nullptr : children[c.first]);
    EXPECT_EQ(Exts::GetLastChild(T(parent), true), c.last < 0 ? nullptr : children[c.last]);
  }
  // An inactive parent does not hide its children's own flags.
  alder::SceneObject* hidden = Make("Hidden");
  alder::SceneObject* child = Make("Child", hidden);
  hidden->SetActive(false);
  EXPECT_EQ(Exts::GetFirstChild(T(hidden), true), T(child));

  EXPECT_EQ(Exts::GetFirstChild(T(Make("Leaf")), true), nullptr);
  // A null receiver gives null here instead of an exception, with and without the active test.
  EXPECT_EQ(Exts::GetLastChild(nullptr, false), nullptr);
  EXPECT_EQ(Exts::GetFirstChild(nullptr, true), nullptr);
}

// The references turn false once their object is destroyed, which makes the moment of destruction
// observable. All three clearing methods are checked on the same parent, each with a fresh child.
TEST_F(TransformExtsTest, ChildrenAreDestroyedAtTheEndOfTheFrame) {
  alder::SceneObject* parent = Make("Parent");
  alder::Ref<alder::SceneObject> a = Make("A", parent);
  alder::Ref<alder::SceneObject> b = Make("B", parent);
  Exts::ClearChild(T(parent));
  // The child must still be alive right after the call, since destruction waits until Step has
  // run.
  EXPECT_TRUE(a);
  Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // A null receiver is accepted and does nothing.
  Exts::ClearChild(nullptr);

  alder::Ref<alder::SceneObject> c = Make("C", parent);
  Exts::DeleteChildrens(T(parent));
  Step();
  EXPECT_FALSE(c);
  alder::Ref<alder::SceneObject> d = Make("D", parent);
  Exts::DestroyAllChilds(T(parent));
  Step();
  EXPECT_FALSE(d);
  EXPECT_EQ(T(parent)->childCount(), 0);
}

TEST_F(TransformExtsTest, LookAt2DTurnsTowardThePointOfTheHorizontalPlane) {
  alder::Transform* t = T(Make("Turret"));
  t->set_position({2, 7, 3});
  const alder::Quaternion tilted = alder::Quaternion::Euler(10, 20, 30);
  t->set_rotation(tilted);
  // The target equals the turret's own x and z, so there is no direction to turn to. The tilted
  // rotation must survive exactly, hence the comparison without tolerance.
  Exts::LookAt2D(t, {2, 3});
  EXPECT_EQ(t->rotation(), tilted);

  // The point's y is compared with world z.
  Exts::LookAt2D(t, {2, 8});
  // From (2, 7, 3) the point (2, 8) lies 5 units along z. The forward vector has no y part, so the
  // height of 7 plays no role and the earlier tilt is gone.
  ExpectNear(t->forward(), {0, 0, 1});
  Exts::LookAt2D(t, {10, 3});
  ExpectNear(t->forward(), {1, 0, 0});
}

// The quarter turn about z puts the child's local (1, 1, 1) at world (3, 1, 1), so neither its
// world nor its local values start out at rest.
TEST_F(TransformExtsTest, ResetsUnderAMovedAndTurnedParent) {
  alder::SceneObject* parent = Make("Parent");
  T(parent)->set_position({4, 0, 0});
  T(parent)->set_rotation(alder::Quaternion::Euler(0, 0, 90));
  alder::Transform* t = T(Make("Child", parent));
  t->set_localPosition({1, 1, 1});
  t->set_localScale({2, 2, 2});

  // World position and rotation are cleared against the parent's, while the scale that becomes one
  // is the local scale. The rotation is compared by angle because it passes through the parent's
  // rotation and may carry rounding.
  Exts::ResetWorldTransform(t);
  ExpectNear(t->position(), Vector3::zero());
  EXPECT_LT(alder::Quaternion::Angle(t->rotation(), alder::Quaternion::identity()), 1e-3f);
  ExpectNear(t->localScale(), Vector3::one());

  Exts::ResetLocalTransform(t);
  ExpectNear(t->localPosition(), Vector3::zero());
  EXPECT_EQ(t->localRotation(), alder::Quaternion::identity());
  // With zero local offset the child sits at the parent's own position.
  ExpectNear(t->position(), {4, 0, 0});
}

TEST_F(TransformExtsTest, ReparentingAlignedOrUnderANamedChild) {
  alder::SceneObject* holder = Make("Holder");
  T(holder)->set_position({3, 0, 0});
  // Socket is a grandchild of Holder, so the re-parenting by name has to search below the direct
  // children.
  alder::SceneObject* socket = Make("Socket", Make("Arm", holder));
  alder::Transform* item = T(Make("Item"));
  item->set_position({1, 1, 1});

  // A name that is not found returns null and must leave the item without a parent, not attached
  // to Holder.
  EXPECT_EQ(Exts::SetParentChild(item, T(holder), "Missing"), nullptr);
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_EQ(Exts::SetParentChild(item, T(holder), "Socket"), item);
  EXPECT_EQ(item->parent(), T(socket));
  // Re-parenting by name keeps the world position, although Socket itself is at (3, 0, 0).
  ExpectNear(item->position(), {1, 1, 1});

  // The aligned form instead moves the item onto its new parent, from (1, 1, 1) to (3, 0, 0).
  Exts::SetAlignParent(item, T(holder));
  EXPECT_EQ(item->parent(), T(holder));
  ExpectNear(item->position(), {3, 0, 0});
  ExpectNear(item->localScale(), Vector3::one());
}

TEST_F(TransformExtsTest, ADestroyedReceiverIsRefused) {
  // The reference outlives the object, so the calls below receive a transform that is already
  // destroyed.
  alder::Ref<alder::Transform> t = T(Make("Gone"));
  alder::DestroyImmediate(t->sceneObject());
  EXPECT_THROW(Exts::SetPositionX(t, 1), alder::NullReferenceException);
  EXPECT_THROW(Exts::FindChildren(t, "x"), alder::NullReferenceException);
  // The child getters and ClearChild treat a destroyed receiver like null and return quietly,
  // while the setters and searches above throw.
  EXPECT_EQ(Exts::GetFirstChild(t, false), nullptr);
  Exts::ClearChild(t);
}

}  // namespace
}  // namespace CorvidFramework::test
