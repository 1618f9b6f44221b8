#pragma once
// Animator: runs an AnimatorController on its scene object. Each frame, after routines and
// before LateUpdate (FramePhase::PostUpdate), every enabled animator of an active object
// advances its layer by the scaled frame time times `speed`, takes the transitions that are due,
// writes the pose of its state (blended with the state it fades into) onto the objects below
// it and calls the events its clips crossed. docs/animation.md tells the rules.
//
// Main thread only. Event handlers may destroy the animator or its object, disable it, call
// Play or set parameters: the remaining events of the step are not called once the animator is
// gone, disabled, inactive or sent to another state.
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.hpp"
#include "engine/animation/animator_pose.hpp"
#include "engine/animation/animator_state_info.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class Animator : public Behaviour {
 public:
  Animator();
  // A clone runs the same controller at the same speed, from its default state.
  Animator(const Animator& other);
  ~Animator() override;

  // zlib's CRC-32 of the UTF-8 bytes, as a signed int: the ids of parameters and states.
  static int StringToHash(std::string_view name) noexcept;

  RuntimeAnimatorController* runtimeAnimatorController() const { return _controller.get(); }
  // Starts the new controller at its default state with its default parameter values.
  void set_runtimeAnimatorController(RuntimeAnimatorController* controller);
  float speed() const noexcept { return _speed; }
  void set_speed(float value) noexcept { _speed = value; }
  int layerCount() const;
  int parameterCount() const;

  // Unknown names (or a parameter of another type) log the warning "Parameter 'X' does not
  // exist." and change nothing (getters return 0 / false); without a controller every call
  // warns "Animator is not playing an AnimatorController".
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  // Bools and triggers: a trigger reads as set until a transition uses it or it is reset.
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);

  // Layer 0 is the only layer; any other logs the error "Invalid Layer Index 'N'" and gives an
  // empty info (false).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  // The state being faded into; empty (shortNameHash 0) when no transition runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
  bool IsInTransition(int layerIndex) const;
  bool HasState(int layerIndex, int stateID) const;

  // Jumps to the state at once, ending any transition; its pose is written by the next update.
  // normalizedTime -infinity keeps the time when the state already plays, else starts at 0. A
  // state that is not found logs the warning "Animator.GotoState: State could not be found";
  // layer -1 means layer 0.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);

  // Looks the clips' paths and event names up again (objects or components added or renamed
  // since they were bound) and takes the current values as the pose the clips blend against.
  void Rebind();
  // Advances by deltaTime seconds (times speed) and writes the pose: what the frame does for
  // every enabled animator; for code that steps an animator itself.
  void Update(float deltaTime);

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDestroy() override;

 private:
  ALDER_REFLECT_FRIEND(Animator);

  struct StatePlay {
    int state = -1;
    float time = 0.0f;      // normalised
    float previous = 0.0f;  // normalised time before this step's advance
    bool fresh = true;      // not advanced since it began: an event at its start time fires
    int binding = -1;       // the pose's binding of its clip, once made
  };
  struct Crossing {
    int state;
    float from, to;
    bool inclusive;
  };
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };

  AnimatorController* Controller() const;
  bool EnsureStarted();
  void Start(AnimatorController& controller);
  void AddValues();
  int Parameter(int hash, std::string_view name, AnimatorControllerParameterType type,
                AnimatorControllerParameterType alternative) const;
  void Advance(StatePlay& play, float dt);
  AnimationClip* ClipOf(const StatePlay& play) const {
    return _started->states()[play.state].motion.get();
  }
  float CycleSeconds(int state) const;
  int BindingOf(StatePlay& play, AnimationClip& clip);
  bool ConditionsHold(const AnimatorStateTransition& transition) const;
  bool ExitTimeReached(const AnimatorStateTransition& transition) const;
  void TakeTransitions();
  void Begin(const AnimatorStateTransition& transition);
  // False when writing ended the animator (an active flag's callbacks).
  bool WritePose();
  void FireEvents();
  AnimatorStateInfo InfoOf(const StatePlay& play) const;
  bool CheckLayer(int layerIndex) const;

  Ref<RuntimeAnimatorController> _controller;
  float _speed = 1.0f;

  AnimatorController* _started = nullptr;                 // the controller the runtime below is for
  const RuntimeAnimatorController* _startedAs = nullptr;  // the same, as the field holds it
  Ref<AnimatorController> _startedRef;
  std::vector<Value> _values;
  StatePlay _current;
  StatePlay _next;  // state -1: no transition
  float _transitionElapsed = 0.0f;
  float _transitionDuration = 0.0f;
  std::uint32_t _generation = 0;  // changes with every jump to another state
  Crossing _crossings[2] = {};
  int _crossingCount = 0;
  detail::AnimatorPose _pose;  // in the animator: one less place to reach each frame

  friend class detail::AnimatorPose;
};

}  // namespace alder
