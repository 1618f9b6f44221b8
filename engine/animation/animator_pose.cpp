/*
 * Turns animation clips into writes on transforms and sprite renderers below an animator's object.
 * Bind resolves each curve path once into a channel index, and channels are shared between clips,
 * so a property keeps the rest value it had when first bound. A blended frame runs BeginFrame,
 * then Accumulate once per playing state, then Write, which mixes the sums with the rest values
 * and sets active flags last. A clip played alone goes through WriteOne, which skips the blend
 * unless the clip has flag curves. WriteOne also fills _same, from which WriteSame can repeat a
 * clip driving a single transform without testing handles. Clear drops all of this together,
 * because the parts refer to each other by index.
 */
#include "engine/animation/animator_pose.hpp"

#include <algorithm>

#include "engine/animation/animator.hpp"
#include "engine/animation/sprite_channels.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"

namespace alder::detail {

namespace {

// An empty path means the animator's own transform. Bind turns a null result into channel -1.
Transform* Target(Animator& animator, const std::string& path) {
  Transform* own = animator.transform();
  if (!own || path.empty()) return own;
  return own->Find(path);
}

bool IsColor(AnimatedProperty p) noexcept {
  return p == AnimatedProperty::ColorR || p == AnimatedProperty::ColorG ||
         p == AnimatedProperty::ColorB || p == AnimatedProperty::ColorA;
}

// Alpha is the default case, so callers must pass a colour property: anything else would land on
// alpha unnoticed.
float& ColorPart(Color& c, AnimatedProperty p) noexcept {
  switch (p) {
    case AnimatedProperty::ColorR:
      return c.r;
    case AnimatedProperty::ColorG:
      return c.g;
    case AnimatedProperty::ColorB:
      return c.b;
    default:
      return c.a;
  }
}

// The axis is the distance from the X enumerator of a group, e.g. LocalScaleY minus LocalScaleX is
// 1 and selects y. This needs X, Y and Z to stay adjacent and in that order in AnimatedProperty.
float& VectorPart(Vector3& v, int axis) noexcept { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Reads the live value that becomes a channel's rest value. The handles are not tested here:
// ChannelFor calls this right after setting the transform and, for colours, the renderer it found.
float ReadValue(const Channel& ch) {
  Transform& t = *ch.transform.get();
  switch (ch.property) {
    case AnimatedProperty::LocalPositionX:
    case AnimatedProperty::LocalPositionY:
    case AnimatedProperty::LocalPositionZ: {
      Vector3 p = t.localPosition();
      return VectorPart(
          p, static_cast<int>(ch.property) - static_cast<int>(AnimatedProperty::LocalPositionX));
    }
    case AnimatedProperty::LocalScaleX:
    case AnimatedProperty::LocalScaleY:
    case AnimatedProperty::LocalScaleZ: {
      Vector3 s = t.localScale();
      return VectorPart(
          s, static_cast<int>(ch.property) - static_cast<int>(AnimatedProperty::LocalScaleX));
    }
    case AnimatedProperty::LocalRotationZ:
      return t.localEulerAngles().z;
    default: {
      Color c = CurrentSpriteChannels().color(*ch.renderer.get());
      return ColorPart(c, ch.property);
    }
  }
}

// Sets one component by reading the whole vector or colour, replacing a part and writing it back,
// so the other parts keep what the object has now. Channels outlive their objects, hence the null
// tests on both handles.
[[gnu::always_inline]] inline void WriteValue(const Channel& ch, float value) {
  Transform* t = ch.transform.get();
  if (!t) return;
  switch (ch.property) {
    case AnimatedProperty::LocalPositionX:
    case AnimatedProperty::LocalPositionY:
    case AnimatedProperty::LocalPositionZ: {
      Vector3 p = t->localPosition();
      VectorPart(p, static_cast<int>(ch.property) -
                        static_cast<int>(AnimatedProperty::LocalPositionX)) = value;
      t->set_localPosition(p);
      return;
    }
    case AnimatedProperty::LocalScaleX:
    case AnimatedProperty::LocalScaleY:
    case AnimatedProperty::LocalScaleZ: {
      Vector3 s = t->localScale();
      VectorPart(s, static_cast<int>(ch.property) -
                        static_cast<int>(AnimatedProperty::LocalScaleX)) = value;
      t->set_localScale(s);
      return;
    }
    case AnimatedProperty::LocalRotationZ:
      // Euler angles read back from a quaternion drift; the rest x and y stay as bound.
      t->set_localRotation(Quaternion::Euler(ch.restEuler.x, ch.restEuler.y, value));
      return;
    default: {
      Component* renderer = ch.renderer.get();
      if (!renderer) return;
      const SpriteChannels& sprites = CurrentSpriteChannels();
      Color c = sprites.color(*renderer);
      ColorPart(c, ch.property) = value;
      sprites.setColor(*renderer, c);
      return;
    }
  }
}

// The key in force at a time, for curves that step instead of interpolating. Keys must be sorted
// by time. With keys at 0, 0.5 and 1, time 0.7 gives the key at 0.5, and so does exactly 0.5,
// since upper_bound looks for a strictly later key. A time before the first key gives the first;
// no keys give null.
template <class Key>
const Key* KeyAt(const std::vector<Key>& keys, float time) noexcept {
  if (keys.empty()) return nullptr;
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Key& k) { return t < k.time; });
  return after == keys.begin() ? &keys.front() : &*(after - 1);
}

}  // namespace

// Finds the channel for this object and property or appends one, returning its index, or -1 when a
// renderer is needed and the object has none. Reusing a channel keeps its first rest value, so a
// second clip does not take the first clip's output for the rest pose.
int AnimatorPose::ChannelFor(ChannelKind kind, AnimatedProperty property, Transform& target) {
  const bool renderer =
      kind == ChannelKind::Sprite || (kind == ChannelKind::Float && IsColor(property));
  for (std::size_t i = 0; i < _channels.size(); ++i) {
    const Channel& ch = _channels[i];
    // Sprite and flag channels match on the object alone; the property Bind passes for them is a
    // filler.
    if (ch.kind == kind && ch.transform.get() == &target &&
        (kind != ChannelKind::Float || ch.property == property))
      return static_cast<int>(i);
  }
  Channel ch;
  ch.kind = kind;
  ch.property = property;
  ch.transform = &target;
  if (renderer) {
    const SpriteChannels& sprites = CurrentSpriteChannels();
    Component* found = sprites.find ? sprites.find(*target.sceneObject()) : nullptr;
    // Leaves before the channel is stored, so every stored sprite or colour channel had a renderer
    // when bound.
    if (!found) return -1;
    ch.renderer = found;
  }
  switch (kind) {
    case ChannelKind::Float:
      ch.restValue = ReadValue(ch);
      if (property == AnimatedProperty::LocalRotationZ) {
        const Vector3 euler = target.localEulerAngles();
        ch.restEuler = {euler.x, euler.y};
      }
      break;
    case ChannelKind::Sprite:
      ch.restSprite = CurrentSpriteChannels().sprite(*ch.renderer.get());
      break;
    case ChannelKind::Active:
      ch.restActive = target.sceneObject()->activeSelf();
      // The channel is appended after the switch, so the current size is the index it is about to
      // get.
      _activeOrder.push_back(static_cast<int>(_channels.size()));
      break;
  }
  _channels.push_back(std::move(ch));
  return static_cast<int>(_channels.size()) - 1;
}

// Files a curve under its object, so that several curves on one object lead to one write per
// vector or colour. The curve argument is its index in the clip's float curves, not a channel
// index.
void AnimatorPose::AddObjectWrite(ClipBinding& binding, const Channel& channel, std::size_t curve) {
  ObjectWrite* write = nullptr;
  for (ObjectWrite& w : binding.objectWrites)
    if (w.transform.get() == channel.transform.get()) write = &w;
  if (!write) {
    write = &binding.objectWrites.emplace_back();
    write->transform = channel.transform;
    // Zero is a valid curve index, so properties without a curve need the explicit kNoCurve mark.
    std::fill(std::begin(write->curves), std::end(write->curves), kNoCurve);
  }
  const AnimatedProperty p = channel.property;
  write->curves[static_cast<int>(p)] = static_cast<std::uint32_t>(curve);
  if (p == AnimatedProperty::LocalRotationZ) write->restEuler = channel.restEuler;
  // Relies on the position properties being the first in the enum.
  if (p <= AnimatedProperty::LocalPositionZ) write->position = true;
  if (p >= AnimatedProperty::LocalScaleX && p <= AnimatedProperty::LocalScaleZ) write->scale = true;
  if (IsColor(p)) {
    write->color = true;
    write->renderer = channel.renderer;
  }
}

// Returns an index, not a reference: a later Bind can reallocate _bindings, while an index holds
// until Clear. A clip already bound is returned as it was resolved then, even if its curves have
// changed since.
int AnimatorPose::Bind(Animator& animator, AnimationClip& clip) {
  for (std::size_t i = 0; i < _bindings.size(); ++i)
    if (_bindings[i].clip.get() == &clip) return static_cast<int>(i);
  ClipBinding binding;
  binding.clip = &clip;
  for (const FloatCurveBinding& curve : clip.floatCurves()) {
    Transform* target = Target(animator, curve.path);
    const int channel = target ? ChannelFor(ChannelKind::Float, curve.property, *target) : -1;
    // The size of floatChannels is this curve's own index only because the push comes after.
    // Unresolved curves push -1 as well, which keeps the list parallel to the clip's curves.
    if (channel >= 0) AddObjectWrite(binding, _channels[channel], binding.floatChannels.size());
    binding.floatChannels.push_back(channel);
  }
  for (const SpriteCurveBinding& curve : clip.spriteCurves()) {
    Transform* target = Target(animator, curve.path);
    binding.spriteChannels.push_back(
        target ? ChannelFor(ChannelKind::Sprite, AnimatedProperty::ColorR, *target) : -1);
  }
  for (const ActiveCurveBinding& curve : clip.activeCurves()) {
    Transform* target = Target(animator, curve.path);
    binding.activeChannels.push_back(
        target ? ChannelFor(ChannelKind::Active, AnimatedProperty::ColorR, *target) : -1);
  }
  ResolveEvents(animator, clip, binding);
  _bindings.push_back(std::move(binding));
  return static_cast<int>(_bindings.size()) - 1;
}

void AnimatorPose::Clear() {
  // Without this, binding the same clip again could give it the same index, and WriteSame would
  // accept the old transform and curve indices.
  _same = Same{};
  _channels.clear();
  _bindings.clear();
  _activeOrder.clear();
}

// Zero weights mark a channel as untouched this frame. The sprite and active fields can stay
// stale, because Write reads them only when discreteWeight is above zero.
void AnimatorPose::BeginFrame() noexcept {
  for (Channel& ch : _channels) {
    ch.sum = 0.0f;
    ch.weight = 0.0f;
    ch.discreteWeight = 0.0f;
  }
}

// Adds one state's share to the channels; nothing reaches the objects until Write. The loops stop
// at the shorter of the clip's curves and the bound channels, since the clip may have been edited
// after binding.
void AnimatorPose::Accumulate(const ClipBinding& binding, float clipTime, float weight) noexcept {
  const AnimationClip* clip = binding.clip.get();
  if (!clip || weight <= 0.0f) return;
  const auto& curves = clip->floatCurves();
  for (std::size_t i = 0; i < curves.size() && i < binding.floatChannels.size(); ++i) {
    const int c = binding.floatChannels[i];
    if (c < 0) continue;
    Channel& ch = _channels[c];
    ch.sum += weight * curves[i].curve.Evaluate(clipTime);
    ch.weight += weight;
  }
  // Sprites and flags cannot blend: the state with the larger weight shows (the one faded into
  // from half way on).
  const auto& sprites = clip->spriteCurves();
  for (std::size_t i = 0; i < sprites.size() && i < binding.spriteChannels.size(); ++i) {
    const int c = binding.spriteChannels[i];
    const SpriteKey* key = KeyAt(sprites[i].keys, clipTime);
    // Equal weights pass this test, so the later call wins a tie: at 0.5 and 0.5 the second state
    // shows, at 0.7 and then 0.3 the first stays.
    if (c < 0 || !key || weight < _channels[c].discreteWeight) continue;
    _channels[c].discreteWeight = weight;
    _channels[c].sprite = key->sprite.get();
  }
  const auto& flags = clip->activeCurves();
  for (std::size_t i = 0; i < flags.size() && i < binding.activeChannels.size(); ++i) {
    const int c = binding.activeChannels[i];
    const ActiveKey* key = KeyAt(flags[i].keys, clipTime);
    if (c < 0 || !key || weight < _channels[c].discreteWeight) continue;
    _channels[c].discreteWeight = weight;
    _channels[c].active = key->active;
  }
}

bool AnimatorPose::Write(Animator& owner) {
  const SpriteChannels& sprites = CurrentSpriteChannels();
  for (const Channel& ch : _channels) {
    // Channels no state touched have weight 0 and are left alone. For one state at weight 0.25
    // with value 8 over a rest value of 4, sum is 2 and the result is 2 + 0.75 * 4 = 5. Weights
    // adding up to more than 1 leave no rest share.
    if (ch.kind == ChannelKind::Float && ch.weight > 0.0f) {
      // What the states do not cover (the rest of a fade) comes from the rest pose.
      WriteValue(ch, ch.sum + (1.0f - std::min(ch.weight, 1.0f)) * ch.restValue);
    } else if (ch.kind == ChannelKind::Sprite && ch.discreteWeight > 0.0f) {
      if (Component* renderer = ch.renderer.get()) sprites.setSprite(*renderer, ch.sprite);
    }
  }
  // SetActive runs callbacks that may destroy or disable the animator, or change the channels'
  // objects: walk by index and stop once the animator is out.
  if (_activeOrder.empty()) return true;
  const Ref<Animator> animator(owner);
  for (std::size_t i = 0; i < _activeOrder.size(); ++i) {
    const Channel& ch = _channels[_activeOrder[i]];
    if (ch.discreteWeight <= 0.0f) continue;
    Transform* t = ch.transform.get();
    // Skipping flags that already match keeps SetActive, and the callbacks it runs, to real
    // changes.
    if (!t || t->sceneObject()->activeSelf() == ch.active) continue;
    // Taken before the call, after which ch is not touched again: a callback may change the
    // channel list, and the next round looks its channel up afresh.
    const bool value = ch.active;
    t->sceneObject()->SetActive(value);
    if (!animator || !animator->isActiveAndEnabled()) return false;
  }
  return true;
}

// Needs a binding with exactly one object write, whose transform handle WriteOne has just tested.
// The death count is stored with the raw pointer, and any later change in it makes WriteSame
// refuse the pointer.
void AnimatorPose::RememberSame(int index, Transform& transform) noexcept {
  const ClipBinding& binding = _bindings[index];
  const ObjectWrite& w = binding.objectWrites.front();
  _same.binding = index;
  _same.clip = binding.clip.get();
  _same.transform = &transform;
  _same.deaths = ObjectLifetime::Deaths();
  // Copies the slots up to LocalRotationZ, so the position and scale properties must not come
  // after it in the enum.
  std::copy(std::begin(w.curves), std::begin(w.curves) + std::size(_same.curves),
            std::begin(_same.curves));
  _same.restEuler = w.restEuler;
  _same.position = w.position;
  _same.scale = w.scale;
  _same.rotation = w.curves[static_cast<int>(AnimatedProperty::LocalRotationZ)] != kNoCurve;
}

// Every check comes before the first write, so a false result leaves the object untouched and the
// caller can fall back to WriteOne.
bool AnimatorPose::WriteSame(int index, const AnimationClip& clip, float clipTime) noexcept {
  // Edits since binding: new sprite or flag curves take the full walk, and a curve index past
  // the end is skipped as there.
  if (index < 0 || index != _same.binding || &clip != _same.clip ||
      _same.deaths != ObjectLifetime::Deaths() || !clip.spriteCurves().empty() ||
      !clip.activeCurves().empty())
    return false;
  const auto& curves = clip.floatCurves();
  auto value = [&](AnimatedProperty p, float& out) {
    const std::uint32_t c = _same.curves[static_cast<int>(p)];
    // One comparison covers two cases: kNoCurve is larger than any real index, and an index past
    // the end belongs to a curve since removed. Both leave out as it was, so an axis without a
    // curve keeps its current value.
    if (c < curves.size()) out = curves[c].curve.Evaluate(clipTime);
  };
  Transform& t = *_same.transform;
  if (_same.position) {
    Vector3 p = t.localPosition();
    value(AnimatedProperty::LocalPositionX, p.x);
    value(AnimatedProperty::LocalPositionY, p.y);
    value(AnimatedProperty::LocalPositionZ, p.z);
    t.set_localPosition(p);
  }
  if (_same.scale) {
    Vector3 s = t.localScale();
    value(AnimatedProperty::LocalScaleX, s.x);
    value(AnimatedProperty::LocalScaleY, s.y);
    value(AnimatedProperty::LocalScaleZ, s.z);
    t.set_localScale(s);
  }
  if (_same.rotation) {
    float z = 0.0f;
    value(AnimatedProperty::LocalRotationZ, z);
    t.set_localRotation(Quaternion::Euler(_same.restEuler.x, _same.restEuler.y, z));
  }
  return true;
}

// At weight 1 the rest pose has no share, so curve values are written without touching the
// channels' sums. Returns false only through Write, when a flag's callbacks took the animator out;
// a clip that is gone writes nothing and returns true.
bool AnimatorPose::WriteOne(int index, float clipTime, Animator& animator) {
  const ClipBinding& binding = _bindings[index];
  const AnimationClip* clip = binding.clip.get();
  if (!clip) return true;
  if (!clip->activeCurves().empty()) {
    // Flags run callbacks: the careful walk.
    BeginFrame();
    Accumulate(binding, clipTime, 1.0f);
    return Write(animator);
  }
  const auto& curves = clip->floatCurves();
  // A curve added after binding shows after Rebind; one index past the end is skipped.
  auto value = [&](const ObjectWrite& w, AnimatedProperty p, float& out) {
    const std::uint32_t c = w.curves[static_cast<int>(p)];
    if (c >= curves.size()) return;
    out = curves[c].curve.Evaluate(clipTime);
  };
  // Colour and sprite curves need a renderer, which _same does not hold, so such clips take this
  // full path every frame.
  if (binding.objectWrites.size() == 1 && !binding.objectWrites.front().color &&
      clip->spriteCurves().empty())
    if (Transform* t = binding.objectWrites.front().transform.get()) RememberSame(index, *t);
  for (const ObjectWrite& w : binding.objectWrites) {
    Transform* t = w.transform.get();
    if (!t) continue;
    if (w.position) {
      Vector3 p = t->localPosition();
      value(w, AnimatedProperty::LocalPositionX, p.x);
      value(w, AnimatedProperty::LocalPositionY, p.y);
      value(w, AnimatedProperty::LocalPositionZ, p.z);
      t->set_localPosition(p);
    }
    if (w.scale) {
      Vector3 s = t->localScale();
      value(w, AnimatedProperty::LocalScaleX, s.x);
      value(w, AnimatedProperty::LocalScaleY, s.y);
      value(w, AnimatedProperty::LocalScaleZ, s.z);
      t->set_localScale(s);
    }
    // ObjectWrite has no rotation flag; the curve slot itself tells whether z is animated.
    if (w.curves[static_cast<int>(AnimatedProperty::LocalRotationZ)] != kNoCurve) {
      float z = 0.0f;
      value(w, AnimatedProperty::LocalRotationZ, z);
      t->set_localRotation(Quaternion::Euler(w.restEuler.x, w.restEuler.y, z));
    }
    if (w.color) {
      if (Component* renderer = w.renderer.get()) {
        const SpriteChannels& channels = CurrentSpriteChannels();
        Color c = channels.color(*renderer);
        value(w, AnimatedProperty::ColorR, c.r);
        value(w, AnimatedProperty::ColorG, c.g);
        value(w, AnimatedProperty::ColorB, c.b);
        value(w, AnimatedProperty::ColorA, c.a);
        channels.setColor(*renderer, c);
      }
    }
  }
  const auto& sprites = clip->spriteCurves();
  if (sprites.empty()) return true;
  for (std::size_t i = 0; i < sprites.size() && i < binding.spriteChannels.size(); ++i) {
    const int c = binding.spriteChannels[i];
    const SpriteKey* key = KeyAt(sprites[i].keys, clipTime);
    if (c < 0 || !key) continue;
    // The channel serves only for its renderer handle here; its blend fields stay unused.
    if (Component* renderer = _channels[c].renderer.get())
      CurrentSpriteChannels().setSprite(*renderer, key->sprite.get());
  }
  return true;
}

}  // namespace alder::detail
