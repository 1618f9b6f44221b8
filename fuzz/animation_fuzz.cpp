// Animation clips and controllers in their JSON forms (docs/animation.md), as the asset
// resolver reads them from text assets; a controller that reads is then run by an animator for
// a few frames, so the state machine sees what the reader let through.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animation_json.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace {
// Every name a text gives resolves: to one clip that moves its object, or one sprite.
alder::Object* Lookup(std::string_view, const alder::TypeInfo& type) {
  static alder::AnimationClip clip("walk");
  static const bool built = [] {
    clip.SetCurve("", alder::AnimatedProperty::LocalPositionX,
                  alder::AnimationCurve::Linear(0, 0, 1, 1));
    clip.AddEvent({0.5f, "Step"});
    return true;
  }();
  (void)built;
  static alder::Sprite sprite;
  if (&type == &alder::TypeRegistry::Get<alder::AnimationClip>()) return &clip;
  if (&type == &alder::TypeRegistry::Get<alder::Sprite>()) return &sprite;
  return nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = alder::fuzz::Text(data, size);
  try {
    (void)alder::ReadAnimationClip(text, "fuzz", &Lookup);
  } catch (const alder::Exception&) {
  }
  try {
    auto controller = alder::ReadAnimatorController(text, "fuzz", &Lookup);
    auto* animator = alder::SceneObject::Create("Fuzz")->AddComponent<alder::Animator>();
    animator->set_runtimeAnimatorController(controller.get());
    for (const alder::AnimatorControllerParameter& p : controller->parameters())
      if (p.type == alder::AnimatorControllerParameterType::Trigger)
        animator->SetTrigger(p.nameHash);
    alder::Engine::Instance().StepFrames(8, 0.1f);
  } catch (const alder::Exception&) {
  }
  alder::fuzz::ResetEngine();
  return 0;
}
