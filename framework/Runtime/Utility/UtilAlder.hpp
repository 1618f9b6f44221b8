#pragma once
// Util::Alder: the framework's engine utilities. This header holds the routine and task calls,
// all of which run on the one shared CoroutineHelper:
//
//   Util::Alder::StartCoroutine(LoadTable());                 // a frame routine
//   Util::Alder::DelayCoroutine(2.0f, [] { ... });
//   const auto id = Util::Alder::AddDelayTask(0.5f, [] { ... });
//   Util::Alder::RemoveDelayTask(id);
//
// The helper is attached to the module center's host object on first use, and again after it
// has been destroyed, so ModuleCenter::Initialize must have run. Without a host the module
// center logs its error and the call does nothing: routine calls give an empty handle, task
// calls the id -1. StopAllCoroutines stops every routine of the framework (downloads, size
// queries and table loads included), whoever started it. Main thread only.
#include <any>
#include <cstdint>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"

namespace CorvidFramework::Util {

class Alder {
 public:
  Alder() = delete;

  using Action = ::CorvidFramework::CoroutineHelper::Action;
  using Predicate = ::CorvidFramework::CoroutineHelper::Predicate;
  using RoutineCallback = ::CorvidFramework::CoroutineHelper::RoutineCallback;

  // The shared helper; null (after the module center's error) while no host is bound.
  static ::CorvidFramework::CoroutineHelper* CoroutineHelper();

  static alder::Coroutine StartCoroutine(alder::Routine routine);
  static alder::Coroutine StartCoroutine(Action handler);
  static alder::Coroutine StartCoroutine(Action handler, Action callback);
  static alder::Coroutine StartCoroutine(alder::Coroutine routine, Action callBack);
  static void AddCoroutine(alder::Routine routine, RoutineCallback callback);
  static alder::Coroutine DelayCoroutine(float delay, Action callBack);
  static alder::Coroutine PredicateCoroutine(Predicate handler, Action callBack);
  static alder::Coroutine PredicateNestCoroutine(Predicate predicateHandler, Action nestHandler);
  static void StopCoroutine(const alder::Coroutine& routine);
  static void StopAllCoroutines();

  static std::int64_t AddDelayTask(float delay, Action action);
  static void RemoveDelayTask(std::int64_t taskId);
  static void StopAllDelayTask();
  static std::int64_t AddConditionTask(Predicate condition, Action action,
                                       float timeout = 2147483648.0f);
  static void RemoveConditionTask(std::int64_t taskId);
  static void StopAllConditionTask();
  static std::int64_t AddCoroutineActionTask(Action action);
  static void RemoveCoroutineActionTask(std::int64_t taskId);
  static void StopAllCoroutineActionTask();

  // Main-thread hand-off through AlderThreadSync (UtilAlderThread.cpp): any thread, once
  // AlderThreadSync::Instance() has been made on the main thread. Post queues the action for
  // the next frame; Send returns once it has run. The action receives an empty std::any.
  static void PostToAlderThread(alder::Action<std::any> postCallback);
  static void SendToAlderThread(alder::Action<std::any> postCallback);
};

}  // namespace CorvidFramework::Util
