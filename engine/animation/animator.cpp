/*
 * Keeps one animator's runtime in step with its controller and answers calls on parameters and
 * states. These calls rely on EnsureStarted, which starts or drops the runtime when the controller
 * field no longer matches what was started. Parameter values live here, at the same index as the
 * parameter has in the controller, so a shared controller is only read. Names are turned into
 * hashes before the lookup. Play replaces the current play, ends any fade and raises the
 * generation.
 */
#include "engine/animation/animator.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_messages.hpp"
#include "engine/animation/animator_pose.hpp"
#include "engine/animation/animator_registry.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

using Type = AnimatorControllerParameterType;

Animator::Animator() = default;

// The started controller, values, plays and pose stay at their defaults, so the copy's first use
// finds nothing started and begins afresh.
Animator::Animator(const Animator& other)
    : Behaviour(other), _controller(other._controller), _speed(other._speed) {}

Animator::~Animator() = default;

int Animator::StringToHash(std::string_view name) noexcept {
  const auto crc =
      ::crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
  // zlib's result type can be 64 bits wide, so it is cut to 32 bits before it becomes signed. The
  // top bit then makes the id negative: 0xFFFFFFFF becomes -1. A negative id is therefore a normal
  // one.
  return static_cast<int>(static_cast<std::uint32_t>(crc));
}

// ---- controller ----------------------------------------------------------------------------

AnimatorController* Animator::Controller() const {
  // Null both for an empty field and for a controller of some other derived class.
  return dynamic_cast<AnimatorController*>(_controller.get());
}

// Only forgets what was started; the start itself waits for the next EnsureStarted. Since the
// cleared pointers match nothing, setting the same controller again restarts it too.
void Animator::set_runtimeAnimatorController(RuntimeAnimatorController* controller) {
  _controller = controller;
  _started = nullptr;
  _startedAs = nullptr;
}

int Animator::layerCount() const { return Controller() ? 1 : 0; }

int Animator::parameterCount() const {
  const AnimatorController* c = Controller();
  return c ? static_cast<int>(c->parameters().size()) : 0;
}

// A scene file sets the controller field directly, and a controller can die with its bundle:
// the runtime follows whatever the field holds when the animator is next used.
bool Animator::EnsureStarted() {
  // Every update asks: the usual answer must not cost a dynamic_cast.
  const RuntimeAnimatorController* held = _controller.get();
  // The address alone is not proof: a new controller may be allocated where a dead one stood. The
  // Ref must therefore still hold its object as well.
  if (held && held == _startedAs && _startedRef) {
    // Parameters added to the controller since it started get their defaults.
    if (_values.size() < _started->parameters().size()) AddValues();
    return true;
  }
  AnimatorController* controller = Controller();
  if (!controller) {
    // Runs once after a controller is lost, because _started is null from then on. Later calls go
    // straight to returning false.
    if (_started) {
      _started = nullptr;
      _startedAs = nullptr;
      _startedRef = nullptr;
      _pose.Clear();
    }
    return false;
  }
  if (controller != _started || !_startedRef) Start(*controller);
  return true;
}

void Animator::Start(AnimatorController& controller) {
  // _started has to be set before AddValues, which reads the parameters through it, and the old
  // values have to be cleared first, or AddValues would keep them.
  _started = &controller;
  _startedAs = &controller;
  _startedRef = &controller;
  _values.clear();
  AddValues();
  // A new play has no binding yet and counts as fresh. In a controller without states the index is
  // -1, which InfoOf answers with an empty info.
  _current = StatePlay{controller.defaultState()};
  _next = StatePlay{};
  _transitionElapsed = _transitionDuration = 0.0f;
  ++_generation;
  _pose.Clear();
}

void Animator::AddValues() {
  // Begins at the current size, so values already set survive: with two values and three
  // parameters only index 2 is appended.
  for (std::size_t i = _values.size(); i < _started->parameters().size(); ++i) {
    const AnimatorControllerParameter& p = _started->parameters()[i];
    _values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  }
}

// ---- parameters ----------------------------------------------------------------------------

int Animator::Parameter(int hash, std::string_view name, Type type, Type alternative) const {
  // The getters are const, yet the first of them to be called may have to start the runtime.
  if (!const_cast<Animator*>(this)->EnsureStarted()) {
    Debug::LogWarning(animmsg::kNoController, this);
    return -1;
  }
  const int index = _started->FindParameterByHash(hash);
  if (index >= 0) {
    // Bool calls pass Trigger as the alternative; the others pass their own type twice. A
    // parameter of the wrong type falls through to the same warning as a missing one.
    const Type found = _started->parameters()[index].type;
    if (found == type || found == alternative) return index;
  }
  // The overloads taking an id pass an empty name, so id 42 is reported as 'Hash 42'.
  Debug::LogWarning(
      animmsg::ParameterMissing(name.empty() ? "Hash " + std::to_string(hash) : std::string(name)),
      this);
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  // An index from Parameter is also valid in _values, because EnsureStarted has just filled that
  // list up to the controller's parameter count.
  if (const int i = Parameter(StringToHash(name), name, Type::Float, Type::Float); i >= 0)
    _values[i].f = value;
}
void Animator::SetFloat(int id, float value) {
  if (const int i = Parameter(id, {}, Type::Float, Type::Float); i >= 0) _values[i].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(StringToHash(name), name, Type::Float, Type::Float);
  return i >= 0 ? _values[i].f : 0.0f;
}
float Animator::GetFloat(int id) const {
  const int i = Parameter(id, {}, Type::Float, Type::Float);
  return i >= 0 ? _values[i].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (const int i = Parameter(StringToHash(name), name, Type::Int, Type::Int); i >= 0)
    _values[i].i = value;
}
void Animator::SetInteger(int id, int value) {
  if (const int i = Parameter(id, {}, Type::Int, Type::Int); i >= 0) _values[i].i = value;
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Parameter(StringToHash(name), name, Type::Int, Type::Int);
  return i >= 0 ? _values[i].i : 0;
}
int Animator::GetInteger(int id) const {
  const int i = Parameter(id, {}, Type::Int, Type::Int);
  return i >= 0 ? _values[i].i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  // Accepts a trigger too, so passing false clears it just as ResetTrigger does.
  if (const int i = Parameter(StringToHash(name), name, Type::Bool, Type::Trigger); i >= 0)
    _values[i].b = value;
}
void Animator::SetBool(int id, bool value) {
  if (const int i = Parameter(id, {}, Type::Bool, Type::Trigger); i >= 0) _values[i].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(StringToHash(name), name, Type::Bool, Type::Trigger);
  return i >= 0 && _values[i].b;
}
bool Animator::GetBool(int id) const {
  const int i = Parameter(id, {}, Type::Bool, Type::Trigger);
  return i >= 0 && _values[i].b;
}
void Animator::SetTrigger(std::string_view name) {
  // Stricter than SetBool: a plain bool is refused here with the warning.
  if (const int i = Parameter(StringToHash(name), name, Type::Trigger, Type::Trigger); i >= 0)
    _values[i].b = true;
}
void Animator::SetTrigger(int id) {
  if (const int i = Parameter(id, {}, Type::Trigger, Type::Trigger); i >= 0) _values[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (const int i = Parameter(StringToHash(name), name, Type::Trigger, Type::Trigger); i >= 0)
    _values[i].b = false;
}
void Animator::ResetTrigger(int id) {
  if (const int i = Parameter(id, {}, Type::Trigger, Type::Trigger); i >= 0) _values[i].b = false;
}

// ---- state queries -------------------------------------------------------------------------

bool Animator::CheckLayer(int layerIndex) const {
  if (layerIndex == 0) return true;
  Debug::LogError(animmsg::InvalidLayer(layerIndex), this);
  return false;
}

int Animator::BindingOf(StatePlay& play, AnimationClip& clip) {
  // The sign is tested first because -1 is no index into the pose. The clip is compared as well,
  // so a state whose motion was changed gets a new binding instead of the old clip's.
  if (play.binding < 0 || _pose.binding(play.binding).clip.get() != &clip)
    play.binding = _pose.Bind(*this, clip);
  return play.binding;
}

float Animator::CycleSeconds(int state) const {
  const AnimationClip* clip = _started->states()[state].motion.get();
  // A state without a clip (or with an empty one) takes a second per cycle.
  return clip && clip->length() > 0.0f ? clip->length() : 1.0f;
}

AnimatorStateInfo Animator::InfoOf(const StatePlay& play) const {
  if (!_started || play.state < 0) return {};
  const AnimatorState& s = _started->states()[play.state];
  const AnimationClip* clip = s.motion.get();
  const float speed = std::fabs(s.speed);
  const float cycle = CycleSeconds(play.state);
  // The length in seconds ignores the direction of play: a 2 second clip at speed -2 gives 2 / 2 =
  // 1. At speed 0 the plain cycle length is given, which avoids the division. The animator's own
  // speed is not counted.
  return {s.nameHash, s.fullPathHash,           play.time, speed > 0.0f ? cycle / speed : cycle,
          s.speed,    clip && clip->isLooping()};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  // The layer is checked first, so a bad index is logged even when no controller is set. A missing
  // controller gives an empty info without a warning.
  if (!CheckLayer(layerIndex) || !const_cast<Animator*>(this)->EnsureStarted()) return {};
  return InfoOf(_current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  if (!CheckLayer(layerIndex) || !const_cast<Animator*>(this)->EnsureStarted()) return {};
  return InfoOf(_next);
}

bool Animator::IsInTransition(int layerIndex) const {
  if (!CheckLayer(layerIndex) || !const_cast<Animator*>(this)->EnsureStarted()) return false;
  return _next.state >= 0;
}

bool Animator::HasState(int layerIndex, int stateID) const {
  // Compares the layer directly instead of calling CheckLayer, so asking about another layer is
  // answered with false and no log.
  if (layerIndex != 0 || !const_cast<Animator*>(this)->EnsureStarted()) return false;
  return _started->FindStateByHash(stateID) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  if (!EnsureStarted()) {
    Debug::LogWarning(animmsg::kNoController, this);
    return;
  }
  if (layer != -1 && !CheckLayer(layer)) return;
  const int state = _started->FindStateByHash(stateNameHash);
  if (state < 0) {
    Debug::LogWarning(animmsg::kStateNotFound, this);
    return;
  }
  // A state that is fading out does not count as already playing, so Play on it during a
  // transition starts it at 0 unless a time is given.
  const bool same = state == _current.state && _next.state < 0;
  float time = 0.0f;
  if (normalizedTime != kKeepTime)
    time = normalizedTime;
  else if (same)
    time = _current.time;
  // Previous equals time because nothing has been crossed yet. Fresh stays false only when the
  // same state goes on at its kept time, so an event at exactly that time does not fire again; an
  // explicit 0.5 is fresh, even for the same state.
  _current = StatePlay{state, time, time, !same || normalizedTime != kKeepTime};
  _next = StatePlay{};
  _transitionElapsed = _transitionDuration = 0.0f;
  ++_generation;
}

void Animator::Rebind() {
  _pose.Clear();
  // Bindings are indexes into the pose just cleared, so both plays must drop theirs. Their states
  // and times are kept.
  _current.binding = _next.binding = -1;
  ++_generation;
}

// ---- lifecycle -----------------------------------------------------------------------------

void Animator::EngineEnable() { detail::AddAnimator(*this); }
void Animator::EngineDisable() { detail::RemoveAnimator(*this); }
void Animator::EngineDestroy() { detail::RemoveAnimator(*this); }

}  // namespace alder

// These are the two fields the copy constructor takes; the rest of the runtime is rebuilt from
// them.
ALDER_TYPE(alder::Animator, alder::Behaviour, "Alder.Animator", fields(_controller, _speed));

bool alder::AnimatorStateInfo::IsName(std::string_view name) const {
  // Matches either form of the name, such as "Run" or "Base Layer.Run".
  const int hash = Animator::StringToHash(name);
  return hash == _shortNameHash || hash == _fullPathHash;
}
