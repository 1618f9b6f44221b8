#pragma once
// Marks a module class for the module center's per-frame tick (OnUpdate). A class carries it
// through its own registration, traits(UpdateRefreshAttribute) in ALDER_TYPE; a marker on a base
// class does not make a derived class ticked.
namespace CorvidFramework::Core {

struct UpdateRefreshAttribute {};

}  // namespace CorvidFramework::Core
