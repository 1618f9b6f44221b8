#pragma once

namespace CorvidFramework::Core {

// A record that ReferencePool can hand out again after it was handed back. Clear() runs on
// hand-back, never on hand-out, so a record comes out of the pool exactly as it was cleared.
class IReference {
 public:
  virtual ~IReference() = default;
  virtual void Clear() = 0;
};

}  // namespace CorvidFramework::Core
