#pragma once
// Frame routines on the cache's own host component, so that they outlive scene loads and do
// not share the utility library's task host. A ManagedCoroutine is an awaitable handle of one.
#include <memory>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/Singleton/SingletonActor.hpp"

namespace CorvidFramework::Core {

class ManagedCoroutineInstance final : public SingletonActor<ManagedCoroutineInstance> {
 public:
  // The application's focus changes, as this component hears them.
  static inline alder::Event<bool> focusChanged;
  // Kept for the routine handles' owners to list; nothing adds to it here.
  static inline std::vector<std::shared_ptr<class ManagedCoroutine>> managedList;
  void OnQuitGame() override { managedList.clear(); }
  void OnApplicationFocus(bool hasFocus) override { focusChanged.Invoke(hasFocus); }
};

class ManagedCoroutine : public alder::CustomYieldInstruction {
 public:
  // Starts the routine on the host; its first step runs before this returns.
  static std::shared_ptr<ManagedCoroutine> Start(alder::Routine routine);
  ManagedCoroutine() = default;
  ManagedCoroutine(alder::Routine routine, int skipFrames);

  void StartCoroutine(alder::Routine routine);
  void StopCoroutine();
  // Waiting while the routine runs: neither a stop nor the routine's own end leaves a wait
  // hanging.
  bool keepWaiting() const override { return coRoroutine && coRoroutine.IsRunning(); }

  alder::Coroutine coRoroutine;
};

}  // namespace CorvidFramework::Core
