#pragma once
// Fades and gates a UI subtree: its alpha multiplies the elements' own, and it says whether they
// take input and block the pointer. Data only until the UI toolkit draws and raycasts.
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class CanvasGroup : public Behaviour {
  ALDER_REFLECT_FRIEND(CanvasGroup);

 public:
  // 0..1.
  float alpha() const noexcept { return _alpha; }
  void set_alpha(float value) noexcept;
  bool interactable() const noexcept { return _interactable; }
  void set_interactable(bool value) noexcept { _interactable = value; }
  bool blocksRaycasts() const noexcept { return _blocksRaycasts; }
  void set_blocksRaycasts(bool value) noexcept { _blocksRaycasts = value; }
  bool ignoreParentGroups() const noexcept { return _ignoreParentGroups; }
  void set_ignoreParentGroups(bool value) noexcept { _ignoreParentGroups = value; }

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace alder
