#pragma once
// Marks a module class for the module center's after-frame tick (OnLateUpdate). A class carries it
// through its own registration, traits(LateUpdateRefreshAttribute) in ALDER_TYPE; a marker on a
// base class does not make a derived class ticked.
namespace CorvidFramework::Core {

struct LateUpdateRefreshAttribute {};

}  // namespace CorvidFramework::Core
