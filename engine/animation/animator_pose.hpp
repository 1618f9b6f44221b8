#pragma once
// The animator's own part: what its clips are bound to on the objects below it, the pose they
// blend against, and the receivers of their events. Built once per clip (allocating then), read
// every frame without allocating.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

class Animator;
class Component;
class MethodInfo;
class SceneObject;
class Sprite;
class Transform;

namespace detail {

enum class ChannelKind : std::uint8_t { Float, Sprite, Active };

// One animated property of one object, shared by every clip that animates it.
struct Channel {
  ChannelKind kind = ChannelKind::Float;
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  Ref<Transform> transform;  // the animated object's transform (its identity for sharing)
  Ref<Component> renderer;   // colour and sprite channels
  // What the object showed when the channel was bound: the pose the clips blend against.
  float restValue = 0.0f;
  Vector2 restEuler;  // x and y euler angles kept by z rotation writes
  Ref<Sprite> restSprite;
  bool restActive = true;
  // This frame's blend.
  float sum = 0.0f;
  float weight = 0.0f;
  float discreteWeight = 0.0f;
  Sprite* sprite = nullptr;
  bool active = true;
};

struct EventReceiver {
  Ref<Component> component;
  const MethodInfo* method = nullptr;
  std::any argument;  // empty for a method without a parameter
};

// Receivers of event i: receivers[starts[i]] up to receivers[starts[i + 1]].
struct EventTable {
  std::vector<EventReceiver> receivers;
  std::vector<std::uint32_t> starts;
};

// What a clip played alone writes to one object: each of its curves by property (kNoCurve where
// the clip has none), so position, scale, rotation and colour are each written once.
inline constexpr std::uint32_t kNoCurve = 0xFFFFFFFFu;
struct ObjectWrite {
  Ref<Transform> transform;
  Ref<Component> renderer;  // null unless a colour curve found one
  Vector2 restEuler;        // kept by z rotation writes
  std::uint32_t curves[kAnimatedPropertyCount];
  bool position = false, scale = false, color = false;
};

struct ClipBinding {
  Ref<AnimationClip> clip;
  std::vector<ObjectWrite> objectWrites;  // the curves whose path found an object, by object
  std::vector<int> floatChannels;         // per clip curve; -1 where the path finds nothing
  std::vector<int> spriteChannels;
  std::vector<int> activeChannels;
  // Shared so that a handler that rebinds or destroys the animator cannot free the receiver
  // (or the argument) being called: the caller holds its own count for the call.
  std::shared_ptr<const EventTable> events;
};

class AnimatorPose {
 public:
  // The index of the binding of `clip` on `animator`'s object, made on first use.
  int Bind(Animator& animator, AnimationClip& clip);
  const ClipBinding& binding(int index) const { return _bindings[index]; }
  void Clear();

  void BeginFrame() noexcept;
  void Accumulate(const ClipBinding& binding, float clipTime, float weight) noexcept;
  // Writes what the clips of this frame blended. Returns false when writing an active flag
  // destroyed or disabled the animator (its callbacks ran): the update then stops.
  bool Write(Animator& animator);
  // One clip at full weight (no fade): the values go straight to their objects.
  bool WriteOne(int index, float clipTime, Animator& animator);
  // The same for the clip the last WriteOne wrote, when that drove one transform only and no
  // object has ended since: false (nothing written) otherwise. Reaches neither the binding nor
  // the object's handle, what most frames of most animators would pay for.
  bool WriteSame(int index, const AnimationClip& clip, float clipTime) noexcept;

 private:
  int ChannelFor(ChannelKind kind, AnimatedProperty property, Transform& target);
  static void AddObjectWrite(ClipBinding& binding, const Channel& channel, std::size_t curve);
  void ResolveEvents(Animator& animator, const AnimationClip& clip, ClipBinding& binding);

  // What WriteSame writes: the transform curves of one binding, with its object's raw pointer,
  // trusted while ObjectLifetime::Deaths() reads as it did when the handle was tested.
  struct Same {
    int binding = -1;
    const AnimationClip* clip = nullptr;
    Transform* transform = nullptr;
    std::uint64_t deaths = 0;
    std::uint32_t curves[static_cast<int>(AnimatedProperty::LocalRotationZ) + 1];
    Vector2 restEuler;
    bool position = false, scale = false, rotation = false;
  };
  void RememberSame(int index, Transform& transform) noexcept;

  Same _same;
  std::vector<Channel> _channels;
  std::vector<ClipBinding> _bindings;
  std::vector<int> _activeOrder;  // active channels, written last (their callbacks may end us)
};

}  // namespace detail
}  // namespace alder
