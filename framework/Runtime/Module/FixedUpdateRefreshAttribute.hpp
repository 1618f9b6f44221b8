#pragma once
// Marks a module class for the module center's fixed-step tick (OnFixedUpdate). A class carries it
// through its own registration, traits(FixedUpdateRefreshAttribute) in ALDER_TYPE; a marker on a
// base class does not make a derived class ticked.
namespace CorvidFramework::Core {

struct FixedUpdateRefreshAttribute {};

}  // namespace CorvidFramework::Core
