// The first slice of the UI area: the event system's answers, text-field focus, clamped
// values and the rectangle an element gets from its parent's.
#include <gtest/gtest.h>

#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class UiDataTest : public test::EngineTest {};

TEST_F(UiDataTest, TheFirstEnabledEventSystemAnswers) {
  EXPECT_EQ(EventSystem::current(), nullptr);
  auto* first = SceneObject::Create("First")->AddComponent<EventSystem>();
  auto* second = SceneObject::Create("Second")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), first);
  // Disabling the first hands the answer to the second. Once that one is destroyed the answer is
  // null, because the first still exists but is disabled.
  first->set_enabled(false);
  EXPECT_EQ(EventSystem::current(), second);
  DestroyImmediate(second->sceneObject());
  EXPECT_EQ(EventSystem::current(), nullptr);

  first->set_enabled(true);
  EXPECT_FALSE(first->IsPointerOverGameObject());
  first->SetPointerOverGameObject(true);
  EXPECT_TRUE(first->IsPointerOverGameObject());
  SceneObject* button = SceneObject::Create("Button");
  first->SetSelectedGameObject(button);
  EXPECT_EQ(first->currentSelectedGameObject(), button);
  // The event system is not told of the destruction here; it has to stop returning the old pointer
  // by itself.
  DestroyImmediate(button);
  EXPECT_EQ(first->currentSelectedGameObject(), nullptr) << "a destroyed selection is none";
}

TEST_F(UiDataTest, AFieldHasFocusOnlyWhileActivatedAndEnabled) {
  auto* field = SceneObject::Create("Field")->AddComponent<InputField>();
  EXPECT_FALSE(field->isFocused());
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  field->set_enabled(false);
  EXPECT_FALSE(field->isFocused()) << "disabling takes the focus";
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused()) << "a disabled field takes none";
  // Enabled and activated again, so that the last check shows the effect of DeactivateInputField
  // and not of the disabled state.
  field->set_enabled(true);
  field->ActivateInputField();
  field->DeactivateInputField();
  EXPECT_FALSE(field->isFocused());
}

TEST_F(UiDataTest, FractionsAreClampedAndGraphicsStartWhite) {
  SceneObject* object = SceneObject::Create("Panel");
  auto* image = object->AddComponent<Image>();
  auto* group = object->AddComponent<CanvasGroup>();
  struct Case {
    float given, kept;
  };
  // One value below the range 0 to 1, one inside and one above. All are exact in binary, so plain
  // equality works.
  for (const Case& c : {Case{-0.5f, 0}, Case{0.25f, 0.25f}, Case{2, 1}}) {
    image->set_fillAmount(c.given);
    group->set_alpha(c.given);
    EXPECT_EQ(image->fillAmount(), c.kept) << c.given;
    EXPECT_EQ(group->alpha(), c.kept) << c.given;
  }
  EXPECT_EQ(image->color(), Color::white());
  EXPECT_EQ(object->AddComponent<Text>()->fontSize(), 14);
}

TEST_F(UiDataTest, AnElementsRectangleSpansItsAnchorsInTheParentsRectangle) {
  SceneObject* canvas = SceneObject::Create("Canvas");
  auto* outer = canvas->AddComponent<RectTransform>();
  // With no parent element there is nothing for anchors to span, so the size delta is the whole
  // size.
  outer->set_sizeDelta({800, 600});
  SceneObject* bar = SceneObject::Create("Bar");
  bar->transform()->SetParent(canvas->transform());
  auto* inner = bar->AddComponent<RectTransform>();
  inner->set_anchorMin({0, 0});
  inner->set_anchorMax({1, 0.5f});
  inner->set_sizeDelta({-20, 10});
  inner->set_pivot({0, 1});
  // The size is the anchors' span plus the size delta: the width is 1 x 800 - 20 = 780 and the
  // height 0.5 x 600 + 10 = 310. The position is measured from the pivot, which at (0, 1) sits in
  // the top left corner, so the left edge is at 0 and the lower edge at -310.
  const Rect rect = inner->rect();
  EXPECT_EQ(rect.width, 780.0f);
  EXPECT_EQ(rect.height, 310.0f);
  EXPECT_EQ(rect.x, 0.0f);
  EXPECT_EQ(rect.y, -310.0f);
  // The parent element is found through the transform hierarchy, although the bar was parented
  // before it had a RectTransform.
  EXPECT_EQ(inner->parentRect(), outer);
  EXPECT_EQ(outer->rect().width, 800.0f) << "without a parent element: its size alone";
}

}  // namespace
}  // namespace alder
