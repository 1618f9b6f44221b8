#pragma once
// The tween module: steps every live tween once per tick of its mode, hands out tweens through
// per-target factory calls (most with a speed twin that takes the duration from the distance to
// cover) and cancels them by id, by handle or by owner.
//
//   auto* tween = FCorvid::Tween();
//   tween->ScaleTween(door->transform(), {1, 2, 1}, 0.5f).SetOnComplete(opened);
//   tween->Move(player, checkpoint, 1.0f).SetEase(Ease::EaseInOutQuad);
//
// Factory calls bound to a target read the start value from it at the call and write each step
// to it; a step that finds the target destroyed cancels the tween (or writes nothing, for the
// per-axis scales). A speed twin whose speed is 0 or less gets the duration 0. Each tick steps
// the tweens of its mode in hand-out order: every tween live at the tick's start or started in
// it is stepped at most once, and none is skipped, whatever its listeners start, cancel or
// complete. OnUpdate first runs OnUpdateAction (the sequences) with the scaled frame time.
//
// A module-made tween hands itself back when it completes (unless a sequence holds it), after
// which its handle is stale. Main thread only; a steady-state tick allocates nothing.
#include <any>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math/color.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"
#include "framework/Runtime/Tween/Tweens/ListenerList.hpp"
#include "framework/Runtime/Tween/Tweens/TweenHandle.hpp"
#include "framework/Runtime/Tween/Tweens/UpdateMode.hpp"

namespace CorvidFramework::Core {

class Tween final : public ModuleSingleton<Tween>, public IModule {
 public:
  Tween();
  ~Tween() override;

  // The per-frame hook the live sequences step in, before any tween.
  ListenerList<float> OnUpdateAction;

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  // Clears the module's instance only: the active list, the free lists and the counter stay.
  void OnTermination() override;

  // Adds the two listeners of a module-made tween: mark it complete, hand it back.
  BaseTween* ProcessTween(BaseTween* tween);
  // Records the tween's id under its owner.
  void ProcessConnection(BaseTween* tween);
  void CancelTween(int id);
  // Nothing for a null or stale handle.
  void CancelTween(const TweenHandle& tween);
  void CancelTween(alder::SceneObject* owner);

  static alder::Vector3 ColorToVector3(alder::Color colour) {
    return {colour.r, colour.g, colour.b};
  }
  static float CalculateColorDistance(alder::Color a, alder::Color b);

  // Scale (local scale).
  TweenHandle ScaleTween(alder::Transform* t, alder::Vector3 to, float time);
  TweenHandle ScaleTween(alder::SceneObject* go, alder::Vector3 to, float time);
  TweenHandle ScaleTweenAtSpeed(alder::Transform* t, alder::Vector3 to, float speed);
  TweenHandle ScaleTweenAtSpeed(alder::SceneObject* go, alder::Vector3 to, float speed);
  TweenHandle ScaleX(alder::Transform* obj, float value, float t);
  TweenHandle ScaleX(alder::SceneObject* obj, float value, float t);
  TweenHandle ScaleXAtSpeed(alder::Transform* obj, float value, float speed);
  TweenHandle ScaleXAtSpeed(alder::SceneObject* obj, float value, float speed);
  TweenHandle ScaleY(alder::Transform* obj, float value, float t);
  TweenHandle ScaleY(alder::SceneObject* obj, float value, float t);
  TweenHandle ScaleYAtSpeed(alder::Transform* obj, float value, float speed);
  TweenHandle ScaleYAtSpeed(alder::SceneObject* obj, float value, float speed);
  TweenHandle ScaleZ(alder::Transform* obj, float value, float t);
  TweenHandle ScaleZ(alder::SceneObject* obj, float value, float t);
  TweenHandle ScaleZAtSpeed(alder::Transform* obj, float value, float speed);
  TweenHandle ScaleZAtSpeed(alder::SceneObject* obj, float value, float speed);

  // Rotation (world rotation).
  TweenHandle RotateTween(alder::Transform* t, alder::Quaternion to, float time);
  // `to` in Euler angles, degrees.
  TweenHandle RotateTween(alder::Transform* t, alder::Vector3 to, float time);
  // `to` degrees about `axis` (as the Euler angles axis * to).
  TweenHandle RotateTween(alder::Transform* t, alder::Vector3 axis, float to, float time);
  TweenHandle RotateTween(alder::SceneObject* go, alder::Vector3 axis, float to, float time);

  // Bare tweens: nothing is written; the caller listens.
  TweenHandle ColorTween(alder::Color from, alder::Color to, float t);
  TweenHandle ColorTweenAtSpeed(alder::Color from, alder::Color to, float speed);
  TweenHandle ValueTween(float from, float to, float t);
  TweenHandle ValueTweenAtSpeed(float from, float to, float speed);
  TweenHandle VectorTween(alder::Vector2 from, alder::Vector2 to, float t);
  TweenHandle VectorTweenAtSpeed(alder::Vector2 from, alder::Vector2 to, float speed);
  TweenHandle VectorTween(alder::Vector3 from, alder::Vector3 to, float t);
  TweenHandle VectorTweenAtSpeed(alder::Vector3 from, alder::Vector3 to, float speed);

  // Moves (world position): following a target transform, or to a point.
  TweenHandle Move(alder::Transform* obj, alder::Transform* to, float t);
  TweenHandle Move(alder::Transform* obj, alder::SceneObject* to, float t);
  TweenHandle Move(alder::SceneObject* obj, alder::Transform* to, float t);
  TweenHandle Move(alder::SceneObject* obj, alder::SceneObject* to, float t);
  TweenHandle MoveAtSpeed(alder::Transform* obj, alder::Transform* to, float speed);
  TweenHandle MoveAtSpeed(alder::Transform* obj, alder::SceneObject* to, float speed);
  TweenHandle MoveAtSpeed(alder::SceneObject* obj, alder::Transform* to, float speed);
  TweenHandle MoveAtSpeed(alder::SceneObject* obj, alder::SceneObject* to, float speed);
  TweenHandle Move(alder::Transform* obj, alder::Vector3 to, float t);
  TweenHandle Move(alder::SceneObject* obj, alder::Vector3 to, float t);
  TweenHandle MoveAtSpeed(alder::Transform* obj, alder::Vector3 to, float speed);
  TweenHandle MoveAtSpeed(alder::SceneObject* obj, alder::Vector3 to, float speed);

  // Sprite colour and alpha: the colour is read back at each step and only the alpha replaced.
  TweenHandle Fade(alder::SpriteRenderer* sprite, float to, float t);
  TweenHandle FadeIn(alder::SpriteRenderer* sprite, float t);
  TweenHandle FadeOut(alder::SpriteRenderer* sprite, float t);
  TweenHandle FadeAtSpeed(alder::SpriteRenderer* sprite, float to, float speed);
  TweenHandle FadeInAtSpeed(alder::SpriteRenderer* sprite, float speed);
  // The distance is the alpha itself.
  TweenHandle FadeOutAtSpeed(alder::SpriteRenderer* sprite, float speed);
  // A sprite or material gone at a step hands the tween straight back.
  TweenHandle ColorTween(alder::SpriteRenderer* sprite, alder::Color to, float t);
  TweenHandle ColorTween(alder::Material* material, alder::Color to, float t);
  TweenHandle ColorTweenAtSpeed(alder::SpriteRenderer* sprite, alder::Color to, float speed);
  // A material float property by id (Shader::PropertyToID); a material gone at a step cancels
  // the tween.
  TweenHandle SetFloatProperty(alder::Material* material, int propertyHash, float value, float t);

  // UI targets (TweenUIFactories.cpp). A UI rectangle stands for its transform in the scale and
  // rotation calls; its move tweens the anchored position, and a rectangle gone at a step is
  // written no more while the tween runs on. The fades replace only the alpha (an image's colour
  // is read back at each step); fades, colour and fill amount cancel on a target gone.
  TweenHandle ScaleTween(alder::RectTransform* rect, alder::Vector3 to, float time);
  TweenHandle ScaleTweenAtSpeed(alder::RectTransform* rect, alder::Vector3 to, float speed);
  TweenHandle ScaleX(alder::RectTransform* obj, float value, float t);
  TweenHandle ScaleXAtSpeed(alder::RectTransform* obj, float value, float speed);
  TweenHandle ScaleY(alder::RectTransform* obj, float value, float t);
  TweenHandle ScaleYAtSpeed(alder::RectTransform* obj, float value, float speed);
  TweenHandle ScaleZ(alder::RectTransform* obj, float value, float t);
  TweenHandle ScaleZAtSpeed(alder::RectTransform* obj, float value, float speed);
  TweenHandle RotateTween(alder::RectTransform* rect, alder::Vector3 axis, float to, float time);
  TweenHandle Move(alder::RectTransform* rect, alder::Vector2 pos, float t);
  TweenHandle MoveAtSpeed(alder::RectTransform* rect, alder::Vector2 pos, float speed);
  TweenHandle Fade(alder::CanvasGroup* cg, float to, float t);
  TweenHandle FadeIn(alder::CanvasGroup* cg, float t);
  TweenHandle FadeOut(alder::CanvasGroup* cg, float t);
  TweenHandle FadeAtSpeed(alder::CanvasGroup* cg, float to, float speed);
  TweenHandle FadeInAtSpeed(alder::CanvasGroup* cg, float speed);
  TweenHandle FadeOutAtSpeed(alder::CanvasGroup* cg, float speed);
  TweenHandle Fade(alder::Image* image, float to, float t);
  TweenHandle FadeIn(alder::Image* image, float t);
  TweenHandle FadeOut(alder::Image* image, float t);
  TweenHandle FadeAtSpeed(alder::Image* image, float to, float speed);
  TweenHandle FadeInAtSpeed(alder::Image* image, float speed);
  TweenHandle FadeOutAtSpeed(alder::Image* image, float speed);
  TweenHandle ColorTween(alder::Image* image, alder::Color to, float t);
  TweenHandle ColorTweenAtSpeed(alder::Image* img, alder::Color to, float speed);
  TweenHandle FillAmountTween(alder::Image* img, float to, float t);
  TweenHandle FillAmountTweenAtSpeed(alder::Image* img, float to, float speed);

  // Owners with an entry in the connection map, and the ids listed under one (tests).
  std::size_t ConnectionCount() const noexcept { return tweenConnections.size(); }
  const std::vector<int>* ConnectionsOf(alder::SceneObject* owner) const;

  // The module whose instance is set, without the log of Instance() (the pool's hand-back).
  static Tween* Current() noexcept { return _current; }
  // Drops a handed-back tween's id from its owners' lists (and an owner whose list empties).
  void ForgetConnections(const BaseTween& tween);

 private:
  void Step(UpdateMode mode);
  void StepPlaces(UpdateMode mode, float deltaTime, std::size_t from, std::size_t to);
  void SweepDestroyedOwners();

  std::unordered_map<alder::Ref<alder::SceneObject>, std::vector<int>> tweenConnections;
  std::size_t _sweepAt = 16;

  static inline Tween* _current = nullptr;
};

}  // namespace CorvidFramework::Core
