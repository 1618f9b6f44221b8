/*
 * Keeps the registry of modules and calls their ticks in priority order. CreateModule registers a
 * module after its OnInit; Register then puts one shared wrapper into coms and into the tick list
 * of each marker the class carries. The host's Update, LateUpdate and FixedUpdate each walk their
 * own list through Tick. DestroyModule takes the module out of coms at once but only marks its
 * tick entries, which a later Tick drops. All of this lives in one CenterState, used without a
 * lock, so calls belong on the main thread.
 */
#include "framework/Runtime/Module/ModuleCenter.hpp"

#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

// Printed by GetModule<IModule>(), which never finds anything: no module's class is IModule.
ALDER_TYPE(CorvidFramework::Core::IModule, void, "CorvidFramework.Core.IModule", abstract());

namespace CorvidFramework::Core {

namespace {

using WrapperList = std::vector<std::shared_ptr<ModuleCenter::ModuleWrapper>>;

// Room for every module the framework and the game make, so registration does not grow them.
constexpr std::size_t kInitialCapacity = 100;

struct CenterState {
  alder::Ref<alder::ActorBehaviour> behaviour;
  alder::Coroutine watchdog;
  WrapperList coms;
  WrapperList comsUpdate;
  WrapperList comsLateUpdate;
  WrapperList comsFixedUpdate;
  bool isDirty = false;
  bool isDirtyLate = false;
  bool isDirtyFixed = false;
  // Update calls since the start or the last reset; the watchdog reads it to see whether the host
  // drives the center.
  std::int64_t frame = 0;
  // Never reset: a facade slot compares it with the count it last saw.
  std::uint64_t unregistered = 0;

  CenterState() {
    coms.reserve(kInitialCapacity);
    comsUpdate.reserve(kInitialCapacity);
    comsLateUpdate.reserve(kInitialCapacity);
    comsFixedUpdate.reserve(kInitialCapacity);
  }
};

CenterState& State() {
  static CenterState state;
  return state;
}

// Stable insertion sort by priority: equal priorities keep the order they joined in, and unlike
// std::stable_sort it needs no buffer.
void SortByPriority(WrapperList& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    std::shared_ptr<ModuleCenter::ModuleWrapper> entry = std::move(list[i]);
    std::size_t j = i;
    // The strict comparison keeps ties in order: with priorities 3a, 5, 3b, the entry 3b moves
    // past 5, stops behind 3a, and gives 3a, 3b, 5.
    for (; j > 0 && list[j - 1]->Priority > entry->Priority; --j) list[j] = std::move(list[j - 1]);
    list[j] = std::move(entry);
  }
}

// The count is read afresh every step: a module made during the walk is appended and visited in
// this pass; dropped entries close up, so the index stays put.
void Tick(WrapperList& list, bool& dirty, void (IModule::*call)()) {
  // The flag is cleared before the walk, so a module registered by one of the calls below sets it
  // again. That module runs last in this pass and takes its sorted place in the next.
  if (dirty) {
    dirty = false;
    SortByPriority(list);
  }
  for (std::size_t i = 0; i < list.size();) {
    ModuleCenter::ModuleWrapper* wrapper = list[i].get();
    IModule* module = wrapper ? wrapper->Module() : nullptr;
    if (module && !wrapper->ShouldBeRemoved) {
      (module->*call)();
      ++i;
    } else {
      // This may release the last reference to a plain module and free it. A module that destroys
      // itself during its tick therefore outlives that call, since its entry stays until a later
      // pass.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Marks instead of erasing, because DestroyModule can be called from inside a Tick and an erase
// would shift the entries under its index.
void MarkForRemoval(WrapperList& list, const alder::TypeInfo& type) {
  for (auto& wrapper : list)
    if (wrapper && &wrapper->Type() == &type) wrapper->ShouldBeRemoved = true;
}

alder::Routine Watchdog() {
  co_yield alder::WaitForSeconds{1.0f};
  // Only Update advances the count, so this one test decides all three messages.
  if (State().frame == 0) {
    LogCorvid::LogError("暂未调用轮询方法：ModuleCenter.Update");
    LogCorvid::LogError("暂未调用轮询方法：ModuleCenter.LateUpdate");
    LogCorvid::LogError("暂未调用轮询方法：ModuleCenter.FixedUpdate");
  }
}

}  // namespace

// Members are initialised in declaration order, so _owned already holds the module when _module
// copies its pointer. Declaring _module first would break this.
ModuleCenter::ModuleWrapper::ModuleWrapper(std::unique_ptr<IModule> module,
                                           const alder::TypeInfo& type, int priority)
    : Priority(priority), _owned(std::move(module)), _module(_owned.get()), _type(&type) {}

// Both references name the same object. The component reference tells whether it still exists,
// which the plain IModule pointer cannot.
ModuleCenter::ModuleWrapper::ModuleWrapper(alder::Component& component, IModule& module,
                                           const alder::TypeInfo& type, int priority)
    : Priority(priority), _component(&component), _module(&module), _type(&type) {}

void ModuleCenter::Initialize(alder::Ref<alder::ActorBehaviour> behaviour) {
  ALDER_ASSERT_MAIN_THREAD();
  CenterState& state = State();
  if (!behaviour) {
    LogCorvid::LogError("ActorBehaviour 为空。");
    return;
  }
  // A host that has been destroyed tests as empty here, so a new one can be bound after it.
  if (state.behaviour) {
    LogCorvid::LogError("ModuleCenter 已初始化。");
    return;
  }
  alder::DontDestroyOnLoad(behaviour.get());
  state.behaviour = behaviour;
  state.watchdog = behaviour->StartCoroutine(Watchdog());
}

bool ModuleCenter::Contains(const alder::TypeInfo& moduleType) {
  return FindWrapper(moduleType) != nullptr;
}

const WrapperList& ModuleCenter::Registered() noexcept { return State().coms; }

std::uint64_t ModuleCenter::UnregisteredCount() noexcept { return State().unregistered; }

// Classes are compared by the address of their TypeInfo. The result is borrowed from the registry,
// so don't keep it across a DestroyModule.
const ModuleCenter::ModuleWrapper* ModuleCenter::FindWrapper(const alder::TypeInfo& type) noexcept {
  ALDER_ASSERT_MAIN_THREAD();
  for (const auto& wrapper : State().coms)
    if (&wrapper->Type() == &type) return wrapper.get();
  return nullptr;
}

bool ModuleCenter::DestroyModule(const alder::TypeInfo& type) {
  ALDER_ASSERT_MAIN_THREAD();
  CenterState& state = State();
  // Marked before OnTermination runs, so no tick reaches the module once it has begun to shut
  // down.
  MarkForRemoval(state.comsUpdate, type);
  MarkForRemoval(state.comsLateUpdate, type);
  MarkForRemoval(state.comsFixedUpdate, type);
  for (auto it = state.coms.begin(); it != state.coms.end(); ++it) {
    if (&(*it)->Type() != &type) continue;
    // Held until the end of this call: the module may be the caller of DestroyModule.
    std::shared_ptr<ModuleWrapper> wrapper = *it;
    // A scene module whose object is already gone has no OnTermination to call, but its entry is
    // still removed and the result is still true.
    if (IModule* module = wrapper->Module()) module->OnTermination();
    // OnTermination may have changed the registry; find the entry again.
    for (auto again = state.coms.begin(); again != state.coms.end(); ++again) {
      if (*again == wrapper) {
        state.coms.erase(again);
        ++state.unregistered;
        break;
      }
    }
    // Leaves the outer loop at once, because the erase has invalidated its iterator.
    return true;
  }
  return false;
}

int ModuleCenter::GetMaxPriority() {
  int max = std::numeric_limits<int>::min();
  for (const auto& wrapper : State().coms)
    if (wrapper->Priority > max) max = wrapper->Priority;
  return max;
}

// Two default modules created first get -2147483647 and -2147483646. A module with an explicit 10
// runs after both, and the next default one gets 11.
int ModuleCenter::NextDefaultPriority() noexcept {
  // Wraps past the largest int as the managed arithmetic does, instead of overflowing.
  return static_cast<int>(static_cast<std::uint32_t>(GetMaxPriority()) + 1u);
}

alder::ActorBehaviour* ModuleCenter::GetBehaviour() {
  CenterState& state = State();
  if (!state.behaviour) LogCorvid::LogError("ModuleCenter 未初始化。使用 ModuleCenter.Initialize");
  return state.behaviour.get();
}

alder::ActorBehaviour* ModuleCenter::GetBehaviourIfBound() noexcept {
  return State().behaviour.get();
}

void ModuleCenter::Register(std::shared_ptr<ModuleWrapper> wrapper) {
  CenterState& state = State();
  const alder::TypeInfo& type = wrapper->Type();
  state.coms.push_back(wrapper);
  // The registry is sorted at once, but the tick lists only get a dirty flag: Register may run
  // inside a Tick, where reordering could skip a module or call it twice.
  SortByPriority(state.coms);
  if (type.HasTrait<UpdateRefreshAttribute>()) {
    state.comsUpdate.push_back(wrapper);
    state.isDirty = true;
  }
  if (type.HasTrait<LateUpdateRefreshAttribute>()) {
    state.comsLateUpdate.push_back(wrapper);
    state.isDirtyLate = true;
  }
  if (type.HasTrait<FixedUpdateRefreshAttribute>()) {
    state.comsFixedUpdate.push_back(std::move(wrapper));
    state.isDirtyFixed = true;
  }
}

void ModuleCenter::Update() {
  ALDER_ASSERT_MAIN_THREAD();
  CenterState& state = State();
  // Added as unsigned, so a wrap is not signed overflow.
  state.frame = static_cast<std::int64_t>(static_cast<std::uint64_t>(state.frame) + 1u);
  Tick(state.comsUpdate, state.isDirty, &IModule::OnUpdate);
}

void ModuleCenter::LateUpdate() {
  ALDER_ASSERT_MAIN_THREAD();
  CenterState& state = State();
  Tick(state.comsLateUpdate, state.isDirtyLate, &IModule::OnLateUpdate);
}

void ModuleCenter::FixedUpdate() {
  ALDER_ASSERT_MAIN_THREAD();
  CenterState& state = State();
  Tick(state.comsFixedUpdate, state.isDirtyFixed, &IModule::OnFixedUpdate);
}

void ModuleCenter::LogAlreadyExists(const alder::TypeInfo& type) {
  LogCorvid::LogError("游戏模块 {0} 已存在", std::vector<std::any>{type.FullName()});
}

void ModuleCenter::LogNotFound(const alder::TypeInfo& type) {
  LogCorvid::LogError("未找到游戏模块 {0}", std::vector<std::any>{type.FullName()});
}

void ModuleCenter::LogNegativePriority() { LogCorvid::LogError("优先级不能为负"); }

void ModuleCenter::LogCreating(const alder::TypeInfo& type) {
  LogCorvid::LogModule("创建游戏模块: " + type.Name());
}

void ModuleCenter::ResetForTests() {
  CenterState& state = State();
  // Stopping the coroutine needs the host, so this comes before the host is unbound below.
  if (state.behaviour && state.watchdog) state.behaviour->StopCoroutine(state.watchdog);
  // Taken out first so that a module's OnTermination sees an empty registry.
  WrapperList registered = std::move(state.coms);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  state.coms.clear();
  // Raised before the terminations, so a facade slot read during one of them checks its pointer
  // again and drops it.
  state.unregistered += registered.size();
  for (auto it = registered.rbegin(); it != registered.rend(); ++it) {
    IModule* module = (*it)->Module();
    if (!module) continue;
    // One module's exception is logged and the remaining modules are still terminated.
    try {
      module->OnTermination();
    } catch (const std::exception& error) {
      LogCorvid::LogException(error);
    }
  }
  state.comsUpdate.clear();
  state.comsLateUpdate.clear();
  state.comsFixedUpdate.clear();
  // Plain modules are freed here, after every OnTermination has run, so one module's shutdown can
  // still reach another's object.
  registered.clear();
  // The move took the buffer along, so the capacity is reserved again.
  state.coms.reserve(kInitialCapacity);
  state.isDirty = state.isDirtyLate = state.isDirtyFixed = false;
  state.frame = 0;
  state.watchdog = {};
  state.behaviour.reset();
}
ALDER_REGISTER_RESET(alder::reset_order::kHolders, &ModuleCenter::ResetForTests);

}  // namespace CorvidFramework::Core
