#pragma once
// The UI's input hub as the rest of the program asks it: is the pointer over a UI element, and
// which UI object is selected. One event system is meant to be enabled at a time; with several,
// the first enabled one is `current()`.
//
// No drawing or raycasting yet: "over UI" is what the host (or a test) last said through
// SetPointerOverGameObject, until the UI toolkit's raycasters answer it from the canvases.
// Main thread only.
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {

class EventSystem : public Behaviour {
 public:
  EventSystem() = default;
  // A clone starts with nothing selected and the pointer over nothing.
  EventSystem(const EventSystem&) : Behaviour() {}
  ~EventSystem() override;

  // The enabled event system that answers, or null.
  static EventSystem* current() noexcept;

  bool IsPointerOverGameObject() const noexcept { return _pointerOverUI; }
  void SetPointerOverGameObject(bool over) noexcept { _pointerOverUI = over; }

  // Null when nothing is selected or the selected object has been destroyed.
  SceneObject* currentSelectedGameObject() const noexcept { return _selected.get(); }
  void SetSelectedGameObject(SceneObject* selected) noexcept { _selected = selected; }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  bool _pointerOverUI = false;
  Ref<SceneObject> _selected;
};

}  // namespace alder
