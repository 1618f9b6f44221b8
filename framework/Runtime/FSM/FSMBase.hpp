#pragma once
// What the FSM module knows of a state machine whatever its owner type.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/reflection/type_info.hpp"

namespace CorvidFramework::Core {

class FSMBase {
 public:
  FSMBase() = default;
  FSMBase(const FSMBase&) = delete;
  FSMBase& operator=(const FSMBase&) = delete;
  virtual ~FSMBase() = default;

  const std::string& Name() const noexcept { return _name; }
  void set_Name(std::string name) { _name = std::move(name); }
  // Empty while the FSM is in no group.
  const std::string& GroupName() const noexcept { return _groupName; }
  void set_GroupName(std::string groupName) { _groupName = std::move(groupName); }
  // A paused FSM is not refreshed.
  bool Pause() const noexcept { return _pause; }
  void set_Pause(bool pause) noexcept { _pause = pause; }

  virtual const alder::TypeInfo& OwnerType() const = 0;
  virtual int FSMStateCount() const = 0;
  virtual bool IsRunning() const = 0;
  // The current state's full type name, or "<NULL>".
  virtual const std::string& CurrentStateName() const = 0;
  virtual void OnRefresh() = 0;
  // Exits and terminates the states and hands the FSM back to the pool.
  virtual void Shutdown() = 0;

 protected:
  // Back to the state of a new object. The generation changes, so whoever remembered this
  // object before can tell that it has been handed back (and perhaps handed out again since).
  void ResetBase() noexcept {
    _name.clear();
    _groupName.clear();
    _pause = false;
    ++_generation;
  }
  std::uint64_t Generation() const noexcept { return _generation; }

 private:
  friend class FSMManager;

  std::string _name;
  std::string _groupName;
  bool _pause = false;
  std::uint64_t _generation = 0;
};

}  // namespace CorvidFramework::Core
