#pragma once
// The state machine an Animator runs: parameters, one layer of states (each a clip played at a
// speed) and the transitions between them. An asset (docs/animation.md gives its JSON form);
// many animators may share one controller, each with its own parameter values and state.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

// What every controller an Animator can run derives from.
class RuntimeAnimatorController : public Object {
 public:
  ~RuntimeAnimatorController() override;
  // The clips its states play, each once.
  virtual std::vector<AnimationClip*> animationClips() const = 0;

 protected:
  RuntimeAnimatorController() = default;
  explicit RuntimeAnimatorController(std::string name) : Object(std::move(name)) {}
};

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
  int parameterIndex = -1;  // into parameters(); set when the condition is added
};

// Fires when every condition holds and, with hasExitTime, the source state's normalised time
// has reached exitTime (for exitTime < 1 on a looping state: once in each cycle). The
// destination then fades in over `duration` seconds.
struct AnimatorStateTransition {
  int destinationState = -1;  // index into states()
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.75f;
  float duration = 0.25f;
  bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;      // Animator::StringToHash(name)
  int fullPathHash = 0;  // Animator::StringToHash("Base Layer." + name)
  Ref<AnimationClip> motion;
  float speed = 1.0f;
  std::vector<AnimatorStateTransition> transitions;
};

class AnimatorController : public RuntimeAnimatorController {
 public:
  // The name of the only layer, the prefix of every state's full path.
  static constexpr std::string_view kLayerName = "Base Layer";

  AnimatorController() = default;
  explicit AnimatorController(std::string name) : RuntimeAnimatorController(std::move(name)) {}
  ~AnimatorController() override;

  // Building: a controller is built before animators run it. Names are unique per kind; a
  // repeated name throws ArgumentException naming it, as does a condition or transition that
  // names something missing.
  int AddParameter(std::string name, AnimatorControllerParameterType type);
  AnimatorControllerParameter& parameter(int index) { return _parameters.at(index); }
  // The first state added is the default state until set_defaultState says otherwise.
  int AddState(std::string name, AnimationClip* clip = nullptr, float speed = 1.0f);
  AnimatorState& state(int index) { return _states.at(index); }
  void set_defaultState(int index);
  // Adds a transition out of `source` (or out of any state) and returns it for its settings.
  AnimatorStateTransition& AddTransition(int source, int destination);
  AnimatorStateTransition& AddAnyStateTransition(int destination);
  void AddCondition(AnimatorStateTransition& transition, AnimatorConditionMode mode,
                    std::string_view parameter, float threshold = 0.0f);

  const std::vector<AnimatorControllerParameter>& parameters() const noexcept {
    return _parameters;
  }
  const std::vector<AnimatorState>& states() const noexcept { return _states; }
  const std::vector<AnimatorStateTransition>& anyStateTransitions() const noexcept {
    return _anyState;
  }
  int defaultState() const noexcept { return _defaultState; }
  int FindParameter(std::string_view name) const noexcept;
  int FindParameterByHash(int nameHash) const noexcept;
  // By short name or full path hash; -1 when none.
  int FindStateByHash(int hash) const noexcept;
  int FindState(std::string_view name) const noexcept;

  std::vector<AnimationClip*> animationClips() const override;

 private:
  AnimatorStateTransition& CheckDestination(std::vector<AnimatorStateTransition>& list,
                                            int destination);

  std::vector<AnimatorControllerParameter> _parameters;
  std::vector<AnimatorState> _states;
  std::vector<AnimatorStateTransition> _anyState;
  int _defaultState = -1;
};

}  // namespace alder
