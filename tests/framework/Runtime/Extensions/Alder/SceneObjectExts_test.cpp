// Scene-object and component extensions through the engine's objects: finding and making
// children, components by type and name, searches by name, destroyed and inactive objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "framework/Runtime/Extensions/Alder/ComponentExts.hpp"
#include "framework/Runtime/Extensions/Alder/SceneObjectExts.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/ext_scene_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Exts = SceneObjectExts;

// Builds small scene trees, calls the scene-object and component extensions on them, and checks
// both the returned pointer and what is left in the tree. Make creates an object, under a parent
// when one is given, while Children counts an object's direct children and Child fetches one by
// index. Deferred removals and destructions show only after a Step, so the order of calls and
// steps matters, and a Ref is held where a test must watch an object die. This helper gives
// Marker's type as a pointer for the creation calls, and is dereferenced for calls that take the
// type itself.
const alder::TypeInfo* MarkerType() { return &alder::TypeRegistry::Get<Marker>(); }

class SceneObjectExtsTest : public SceneTreeTest {};

// Pointer equality shows that the second call returned the same object, and the child count shows
// that it made no other.
TEST_F(SceneObjectExtsTest, FindOrCreateMakesAChildOnceAndFindsItAfterwards) {
  alder::SceneObject* root = Make("UIRoot");
  alder::SceneObject* popup = Exts::FindOrCreateSceneObject(root, "Popup", {MarkerType()});
  EXPECT_EQ(popup->name(), "Popup");
  EXPECT_EQ(popup->transform()->parent(), root->transform());
  EXPECT_NE(popup->GetComponent<Marker>(), nullptr);
  // No component types are listed this time, as the name alone decides whether a child is found.
  EXPECT_EQ(Exts::FindOrCreateSceneObject(root, "Popup"), popup);
  EXPECT_EQ(Children(root), 1);
}

// The component types go to the last step of the path only. With "Layers/Popup" the new Popup
// carries a Marker, while Layers, made on the way, does not.
TEST_F(SceneObjectExtsTest, FindOrCreateWithAPathMakesEachMissingStepOnce) {
  alder::SceneObject* root = Make("UIRoot");
  alder::SceneObject* popup = Exts::FindOrCreateSceneObject(root, "Layers/Popup", {MarkerType()});
  ASSERT_EQ(Children(root), 1);
  alder::SceneObject* layers = Child(root, 0);
  EXPECT_EQ(layers->name(), "Layers");
  EXPECT_EQ(layers->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(popup->name(), "Popup");
  EXPECT_EQ(popup->transform()->parent(), layers->transform());
  EXPECT_NE(popup->GetComponent<Marker>(), nullptr);

  // Asked again, the path finds what the first call made instead of adding a duplicate.
  EXPECT_EQ(Exts::FindOrCreateSceneObject(root, "Layers/Popup", {MarkerType()}), popup);
  EXPECT_EQ(Children(root), 1);
  EXPECT_EQ(Children(layers), 1);

  // An existing step is reused; only the missing one is made.
  alder::SceneObject* dialog = Exts::FindOrCreateSceneObject(root, "Layers/Dialog");
  EXPECT_EQ(dialog->transform()->parent(), layers->transform());
  EXPECT_EQ(Children(root), 1);
  EXPECT_EQ(Children(layers), 2);
}

TEST_F(SceneObjectExtsTest, FindOrCreateFindsAnExistingGrandchildEvenWhenInactive) {
  alder::SceneObject* root = Make("UIRoot");
  // The inner Make runs first and puts Layers under the root, so the path to Popup exists before
  // the lookup.
  alder::SceneObject* hidden = Make("Popup", Make("Layers", root));
  // Were inactive objects skipped, the lookup below would make a second Popup instead of returning
  // this one.
  hidden->SetActive(false);
  EXPECT_EQ(Exts::FindOrCreateSceneObject(root, "Layers/Popup"), hidden);
  EXPECT_EQ(Exts::FindOrCreateSceneObject(root, "Layers"), Child(root, 0));
  EXPECT_EQ(Children(root), 1);
}

TEST_F(SceneObjectExtsTest, CreateAlwaysMakesANewChildKeepingItsWorldPlace) {
  alder::SceneObject* root = Make("Root");
  // The root is moved away from the origin so that world and local positions differ. The child is
  // made at world x 0, which under a parent at x 5 is local 0 - 5 = -5.
  root->transform()->set_position({5, 0, 0});
  alder::SceneObject* first = Exts::CreateSceneObject(root, "Item", {MarkerType()});
  // The same name is used again on purpose: unlike the find-or-create form, this one does not look
  // for an existing child.
  alder::SceneObject* second = Exts::CreateSceneObject(root, "Item");
  EXPECT_NE(first, second);
  EXPECT_EQ(Children(root), 2);
  EXPECT_NE(first->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(first->transform()->position(), alder::Vector3(0, 0, 0));
  EXPECT_EQ(first->transform()->localPosition(), alder::Vector3(-5, 0, 0));
}

TEST_F(SceneObjectExtsTest, ComponentsByTypeByNameAndByTypeParameter) {
  alder::SceneObject* object = Make("Enemy");
  Marker* marker = Exts::GetOrAddComponent<Marker>(object);
  // The component added by the call above is returned again, both by type parameter and by runtime
  // type, so one Marker serves all forms.
  EXPECT_EQ(Exts::GetOrAddComponent<Marker>(object), marker);
  EXPECT_EQ(Exts::GetOrAddComponent(object, *MarkerType()), marker);
  EXPECT_TRUE(Exts::HasComponent<Marker>(object));
  EXPECT_TRUE(Exts::HasComponent(object, *MarkerType()));
  // A component can be named by its full dotted name or by the short name alone.
  EXPECT_TRUE(Exts::HasComponent(object, "CorvidFramework.Tests.Marker"));
  EXPECT_TRUE(Exts::HasComponent(object, "Marker"));
  EXPECT_FALSE(Exts::HasComponent<Health>(object));
  EXPECT_FALSE(Exts::HasComponent(object, "Nothing"));
}

TEST_F(SceneObjectExtsTest, RemovalsTakeEffectAtTheEndOfTheFrame) {
  alder::SceneObject* object = Make("Enemy");
  // Two Markers are added so that the singular removal can be seen to take one and leave the
  // other.
  object->AddComponent<Marker>();
  object->AddComponent<Marker>();
  object->AddComponent<Health>();
  // The receiver is returned so that calls can be chained. The count is read only after the Step,
  // when the removal has been carried out.
  EXPECT_EQ(Exts::TryRemoveComponent<Marker>(object), object);
  Step();
  EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);

  // A name that matches no component is passed over without an exception.
  Exts::TryRemoveComponent(object, "Nothing");
  Exts::TryRemoveComponent(object, "Health");
  Step();
  EXPECT_FALSE(Exts::HasComponent<Health>(object));

  // One Marker is left from the first removal, so with this one the plural form has two to clear.
  object->AddComponent<Marker>();
  Exts::TryRemoveComponents<Marker>(object);
  Step();
  EXPECT_FALSE(Exts::HasComponent<Marker>(object));
}

TEST_F(SceneObjectExtsTest, LayerReachesEveryDescendantInactiveOnesIncluded) {
  alder::SceneObject* root = Make("Root");
  alder::SceneObject* child = Make("Child", root);
  alder::SceneObject* grandchild = Make("Grandchild", child);
  // The inactive child lies between the root and the grandchild, so a walk that stopped at
  // inactive objects would miss both.
  child->SetActive(false);
  EXPECT_EQ(Exts::SetLayer(root, 5), root);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(grandchild->layer(), 5);
}

TEST_F(SceneObjectExtsTest, LayerByNameUsesTheProjectsLayersAndRefusesAnUnknownName) {
  alder::ProjectSettings settings = alder::ProjectSettings::Defaults();
  settings.layers[9] = "Enemies";
  // The edited settings must be made current before the name is looked up. Slot 9 then holds
  // "Enemies", so that name resolves to layer 9.
  alder::ProjectSettings::SetCurrent(settings);
  alder::SceneObject* root = Make("Root");
  alder::SceneObject* child = Make("Child", root);
  child->SetActive(false);

  EXPECT_EQ(Exts::SetLayer(root, "Enemies"), root);
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(child->layer(), 9);
  // "UI" comes from the default layers, where it has index 5, and the edit to slot 9 leaves it in
  // place.
  EXPECT_EQ(Exts::SetLayer(root, "UI"), root);
  EXPECT_EQ(child->layer(), 5);

  // Besides a missing name, the empty string is refused, and so is "ui", because the match is
  // case-sensitive.
  for (const char* unknown : {"Nobody", "", "ui"}) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
        [&] { Exts::SetLayer(root, unknown); },
        "A game object can only be in one layer. The layer needs to be in the range [0...31]"))
        << unknown;
  }
  // A refused name changes nothing: both objects keep layer 5 from the last successful call.
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 5);

  alder::Ref<alder::SceneObject> gone = Make("Gone");
  alder::DestroyImmediate(gone);
  EXPECT_THROW(Exts::SetLayer(gone, "UI"), alder::NullReferenceException);
}

TEST_F(SceneObjectExtsTest, ActivationAndNamingChain) {
  alder::SceneObject* object = Make("Door");
  // Deactive returns its receiver, which lets SetName take the result directly. The inactive
  // object can still be renamed.
  EXPECT_EQ(Exts::SetName(Exts::Deactive(object), "Gate"), object);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(object->name(), "Gate");
  // The object is inactive here, so this call has to switch it on. The later one finds it already
  // active and must leave it so.
  Exts::SetActiveOptimize(object, true);
  EXPECT_TRUE(object->activeSelf());
  Exts::SetActiveOptimize(Exts::Active(object), true);
  EXPECT_TRUE(object->activeSelf());
}

// Refs are used throughout because they turn false once their object is destroyed, which lets the
// test ask about an object after its end.
TEST_F(SceneObjectExtsTest, DestroyingSelfAndChildren) {
  alder::Ref<alder::SceneObject> root = Make("Root");
  alder::Ref<alder::SceneObject> a = Make("A", root.get());
  alder::Ref<alder::SceneObject> b = Make("B", root.get());
  Exts::DestroyAllChilds(root);
  // Destruction is deferred: the children are still alive right after the call and are gone after
  // the next Step. The root itself is kept.
  EXPECT_TRUE(a);
  Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(root);

  alder::Ref<alder::SceneObject> later = Make("Later");
  // The delay is in seconds. After 0.9 the object is still there, and after 0.9 + 0.2 = 1.1 the
  // delay of 1.0 has passed.
  Exts::DestroySelf(later, 1.0f);
  StepSeconds(0.9f);
  EXPECT_TRUE(later);
  StepSeconds(0.2f);
  EXPECT_FALSE(later);

  Exts::DestroySelf(root);
  EXPECT_TRUE(root);
  Step();
  EXPECT_FALSE(root);

  alder::Ref<alder::SceneObject> now = Make("Now");
  // No Step follows, since this form destroys the object before it returns.
  Exts::DestroyNow(now);
  EXPECT_FALSE(now);
}

// On a live object a setter returns its receiver. On a destroyed one the position and rotation
// setters return null without throwing, while naming, adding components and creating children
// throw.
TEST_F(SceneObjectExtsTest, SettersSkipADestroyedObjectAndOtherCallsRefuseIt) {
  alder::Ref<alder::SceneObject> object = Make("Gone");
  alder::SceneObject* live = Make("Live");
  EXPECT_EQ(Exts::SetLocalPosition(live, {1, 2, 3}), live);
  EXPECT_EQ(live->transform()->localPosition(), alder::Vector3(1, 2, 3));

  alder::DestroyImmediate(object);
  EXPECT_EQ(Exts::SetPosition(object, {1, 2, 3}), nullptr);
  EXPECT_EQ(Exts::SetLocalRotation(object, alder::Quaternion::identity()), nullptr);
  EXPECT_THROW(Exts::SetName(object, "x"), alder::NullReferenceException);
  EXPECT_THROW(Exts::GetOrAddComponent<Marker>(object), alder::NullReferenceException);
  EXPECT_THROW(Exts::FindOrCreateSceneObject(object, "a/b"), alder::NullReferenceException);
}

TEST_F(SceneObjectExtsTest, SetParentKeepsTheWorldPlacement) {
  alder::SceneObject* parent = Make("Parent");
  parent->transform()->set_position({10, 0, 0});
  alder::SceneObject* object = Make("Object");
  object->transform()->set_position({1, 2, 0});
  // The world position stays at (1, 2, 0), so under a parent at x 10 the local x becomes 1 - 10 =
  // -9.
  EXPECT_EQ(Exts::SetParent(object, parent), object);
  EXPECT_EQ(object->transform()->parent(), parent->transform());
  EXPECT_EQ(object->transform()->position(), alder::Vector3(1, 2, 0));
  // The parent can be given as a scene object or as a transform, and the cast tells the compiler
  // which overload a null means. A null transform detaches the object, again without moving it.
  Exts::SetParent(object, static_cast<alder::Transform*>(nullptr));
  EXPECT_EQ(object->transform()->parent(), nullptr);
  EXPECT_EQ(object->transform()->position(), alder::Vector3(1, 2, 0));
}

// Root > Body > Arm > Hand; Root > Legs (inactive, with a Marker).
class NamedSearchTest : public SceneTreeTest {
 protected:
  // The base fixture is set up before the first Make. Body is created before Legs, and this
  // sibling order shows up in the results of the peer searches.
  void SetUp() override {
    SceneTreeTest::SetUp();
    root = Make("Root");
    body = Make("Body", root);
    arm = Make("Arm", body);
    hand = Make("Hand", arm);
    legs = Make("Legs", root);
    legs->AddComponent<Marker>();
    legs->SetActive(false);
    arm->AddComponent<Marker>();
  }
  alder::SceneObject* root = nullptr;
  alder::SceneObject* body = nullptr;
  alder::SceneObject* arm = nullptr;
  alder::SceneObject* hand = nullptr;
  alder::SceneObject* legs = nullptr;
};

TEST_F(NamedSearchTest, InChildrenSearchesTheActiveSubtreeReceiverIncluded) {
  EXPECT_EQ(Exts::GetComponentInChildren<Marker>(root, "Arm"), arm->GetComponent<Marker>());
  EXPECT_EQ(Exts::GetComponentInChildren<Marker>(arm, "Arm"), arm->GetComponent<Marker>());
  // Hand is active and its name matches, but it has no Marker, so the result is null.
  EXPECT_EQ(Exts::GetComponentInChildren<Marker>(root, "Hand"), nullptr);
  // Legs is inactive: not in the listing, although it carries a Marker.
  EXPECT_EQ(Exts::GetComponentInChildren<Marker>(root, "Legs"), nullptr);
  // The adding form needs an object that the search can reach. Legs is not reached, so nothing is
  // added and null comes back.
  EXPECT_EQ(Exts::GetOrAddComponentInChildren<Marker>(root, "Legs"), nullptr);

  Health* added = Exts::GetOrAddComponentInChildren<Health>(root, "Hand");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->sceneObject(), hand);
  // The second call finds the Health added above instead of adding another.
  EXPECT_EQ(Exts::GetOrAddComponentInChildren<Health>(root, "Hand"), added);
}

TEST_F(NamedSearchTest, InParentAddsToTheNamedAncestorNotTheReceiver) {
  EXPECT_EQ(Exts::GetComponentInParent<Marker>(hand, "Arm"), arm->GetComponent<Marker>());
  // The search goes up from Hand and stops at the ancestor called Body, which receives the
  // component.
  Health* added = Exts::GetOrAddComponentInParent<Health>(hand, "Body");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->sceneObject(), body);
  EXPECT_EQ(hand->GetComponent<Health>(), nullptr);

  // Without an ancestor of that name the call returns null, and it falls back neither to the
  // receiver nor to the topmost object.
  EXPECT_EQ(Exts::GetOrAddComponentInParent<Health>(hand, "Nowhere"), nullptr);
  EXPECT_EQ(hand->GetComponent<Health>(), nullptr);
  EXPECT_EQ(root->GetComponent<Health>(), nullptr);
}

TEST_F(NamedSearchTest, InPeerSearchesBelowTheParent) {
  // Below the parent, by name or path; the inactive sibling is found there too.
  EXPECT_EQ(Exts::GetComponentInPeer<Marker>(body, "Legs"), legs->GetComponent<Marker>());
  // Paths start below the parent, here Root, so reaching Arm from Body takes "Body/Arm", with the
  // receiver's own name as the first step.
  EXPECT_EQ(Exts::GetComponentInPeer<Marker>(body, "Body/Arm"), arm->GetComponent<Marker>());
  EXPECT_EQ(Exts::GetComponentInPeer<Marker>(body, "Tail"), nullptr);
  EXPECT_EQ(Exts::GetOrAddComponentInPeer<Health>(body, "Tail"), nullptr);
  Health* added = Exts::GetOrAddComponentInPeer<Health>(body, "Body/Arm/Hand");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->sceneObject(), hand);
  // Root has no parent to search below, which is an error here and not an empty result.
  EXPECT_THROW(Exts::GetComponentInPeer<Marker>(root, "Body"), alder::NullReferenceException);
}

TEST_F(NamedSearchTest, ComponentsOfActiveSiblings) {
  alder::SceneObject* shield = Make("Shield", root);
  shield->AddComponent<Marker>();
  body->AddComponent<Marker>();
  // Legs carries one too, but is inactive.
  EXPECT_EQ(Exts::GetComponentsInPeer<Marker>(body, false),
            std::vector<Marker*>{shield->GetComponent<Marker>()});
  // The flag decides whether the receiver's own component is included. The vectors are compared in
  // order, so Body must come before Shield, which was created later.
  EXPECT_EQ(Exts::GetComponentsInPeer<Marker>(body, true),
            (std::vector<Marker*>{body->GetComponent<Marker>(), shield->GetComponent<Marker>()}));
  EXPECT_THROW(Exts::GetComponentsInPeer<Marker>(root, true), alder::NullReferenceException);
}

TEST_F(NamedSearchTest, ComponentFormsActOnTheirSceneObject) {
  Marker* marker = arm->GetComponent<Marker>();
  // A component stands for the object it sits on, so the Health is added to Arm.
  Health* health = ComponentExts::GetOrAddComponent<Health>(marker);
  EXPECT_EQ(health->sceneObject(), arm);
  EXPECT_EQ(ComponentExts::GetOrAddComponent(marker, alder::TypeRegistry::Get<Health>()), health);
  EXPECT_EQ(ComponentExts::GetComponentInChildren<Health>(marker, "Arm"), health);
  EXPECT_EQ(ComponentExts::GetComponentInParent<Marker>(health, "Arm"), marker);
  // Arm is the only child of Body, so with the receiver included its own Marker is the whole list.
  EXPECT_EQ(ComponentExts::GetComponentsInPeer<Marker>(marker, true), std::vector<Marker*>{marker});
  EXPECT_EQ(ComponentExts::GetOrAddComponentInPeer<Health>(marker, "Arm"), health);

  // Removing the receiver itself still hands it back for the rest of the frame.
  alder::Ref<Marker> held = marker;
  EXPECT_EQ(ComponentExts::TryRemoveComponent<Marker>(marker), marker);
  // The receiver is again among the components to be removed, this time through the plural form.
  // Both removals are completed by the one Step below.
  ComponentExts::TryRemoveComponents<Health>(health);
  Step();
  EXPECT_FALSE(held);
  EXPECT_EQ(arm->GetComponent<Health>(), nullptr);
}

}  // namespace
}  // namespace CorvidFramework::test
