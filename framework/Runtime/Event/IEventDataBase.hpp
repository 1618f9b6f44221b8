#pragma once
// What the bus asks of any listener record, whatever its callback takes.
#include <string>

namespace CorvidFramework::Core {

class IEventDataBase {
 public:
  virtual ~IEventDataBase() = default;

  // "【id】【method】", for the bus's own diagnostics.
  virtual std::string LogDebugInfo() const = 0;
  // Whether the owner is still there to be called.
  virtual bool EventDataShouldBeInvoked() const = 0;

  // Records are values: equal when of the same record class, for the same id and callback.
  virtual bool Equals(const IEventDataBase& other) const = 0;
  virtual int GetHashCode() const = 0;
};

}  // namespace CorvidFramework::Core
