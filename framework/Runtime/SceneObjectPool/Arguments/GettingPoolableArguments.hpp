#pragma once
// What a pool hands out for one spawn: the clone's record, or none with IsResultNullable set.
#include "framework/Runtime/SceneObjectPool/Data/Poolable.hpp"

namespace CorvidFramework::Core {

struct GettingPoolableArguments {
  PoolablePtr Poolable;
  bool IsResultNullable = false;
};

}  // namespace CorvidFramework::Core
