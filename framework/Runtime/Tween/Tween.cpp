#include "framework/Runtime/Tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Module/FixedUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/LateUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"

ALDER_TYPE(CorvidFramework::Core::Tween, void, "CorvidFramework.Core.Tween",
           traits(CorvidFramework::Core::UpdateRefreshAttribute,
                  CorvidFramework::Core::LateUpdateRefreshAttribute,
                  CorvidFramework::Core::FixedUpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

Tween::Tween() { _current = this; }

Tween::~Tween() {
  if (_current == this) _current = nullptr;
}

void Tween::OnInit(const std::any&) {}

void Tween::OnUpdate() {
  OnUpdateAction.Invoke(alder::Time::deltaTime());
  Step(UpdateMode::Update);
}
void Tween::OnLateUpdate() { Step(UpdateMode::LateUpdate); }
void Tween::OnFixedUpdate() { Step(UpdateMode::FixedUpdate); }

void Tween::OnTermination() {
  Destroy();
  if (_current == this) _current = nullptr;
}

void Tween::Step(UpdateMode mode) {
  ALDER_ASSERT_MAIN_THREAD();
  const float deltaTime = alder::Time::deltaTime();
  // While the tick steps, a tween handed back leaves a gap and a tween handed out goes to the
  // end, so the places do not move: first the tweens live at the start of the tick, then, round
  // by round, those started during the previous round. No tween is stepped twice in a tick or
  // skipped, and listeners may start, cancel and complete tweens at will.
  const TweenPool::Stepping stepping;
  const std::vector<TweenRecord>& records = TweenPool::Records();
  std::size_t from = 0;
  std::size_t to = records.size();
  while (from != to) {
    StepPlaces(mode, deltaTime, from, to);
    from = to;
    to = records.size();
  }
}

namespace {
// How many places ahead the walk looks for a completion to ask for its tween object, and (on
// long lists) asks for the records themselves: far enough for memory to answer.
constexpr std::size_t kAhead = 64;
constexpr std::size_t kRecordsAhead = 96;
// From how many records on the hardware does not fetch the records far enough ahead.
constexpr std::size_t kLongFrom = 4096;

template <bool Long>
void StepRecords(std::vector<TweenRecord>& records, std::vector<TweenTimes>& times, UpdateMode mode,
                 float deltaTime, std::size_t from, std::size_t to) {
  const auto wanted = static_cast<std::uint8_t>(mode);
  for (std::size_t i = from; i < to; ++i) {
    if constexpr (Long) {
      if (i + kRecordsAhead < to) {
        const char* later = reinterpret_cast<const char*>(records.data() + i + kRecordsAhead);
        __builtin_prefetch(later);
        __builtin_prefetch(later + 64);
      }
    }
    // The records come in order, but a completion reads its tween object, which lies anywhere:
    // ask early for the object of a tween that its next step completes.
    if (i + kAhead < to) {
      const TweenRecord& ahead = records[i + kAhead];
      if (ahead.tween && ahead.duration <= times[i + kAhead].currentTime + deltaTime) {
        const char* object = reinterpret_cast<const char*>(ahead.tween);
        __builtin_prefetch(object);
        __builtin_prefetch(object + 64);
        __builtin_prefetch(object + 128);
      }
    }
    const TweenRecord& record = records[i];
    if (record.mode != wanted) continue;
    if (record.flags == TweenRecord::kPlainValue) {
      Core::ValueTween::StepPlainRecord(records, times, i, deltaTime);
      continue;
    }
    // A gap is a tween handed back since its record was made; its next hand-out is further on.
    BaseTween* tween = record.tween;
    if (!tween) continue;
    if (record.Has(TweenRecord::kValue)) {
      Core::ValueTween::StepRecord(records, times, i, deltaTime);
    } else {
      TweenPool::NoteStepping(*tween, i);
      tween->Update(deltaTime);
    }
  }
}
}  // namespace

void Tween::StepPlaces(UpdateMode mode, float deltaTime, std::size_t from, std::size_t to) {
  // By place, read afresh: listeners may add tweens (and so move the records).
  std::vector<TweenRecord>& records = TweenPool::Records();
  std::vector<TweenTimes>& times = TweenPool::Times();
  if (to - from >= kLongFrom)
    StepRecords<true>(records, times, mode, deltaTime, from, to);
  else
    StepRecords<false>(records, times, mode, deltaTime, from, to);
}

BaseTween* Tween::ProcessTween(BaseTween* tween) {
  tween->AddCompletionStep(CompletionList::Own::MarkComplete);
  tween->AddCompletionStep(CompletionList::Own::HandBack);
  return tween;
}

void Tween::ProcessConnection(BaseTween* tween) {
  if (!tween || !tween->Owner()) return;
  if (tweenConnections.size() >= _sweepAt) SweepDestroyedOwners();
  tweenConnections[alder::Ref<alder::SceneObject>(tween->Owner())].push_back(tween->ID());
}

void Tween::SweepDestroyedOwners() {
  std::erase_if(tweenConnections, [](const auto& entry) { return !entry.first; });
  // Amortised: the next sweep waits until the map has doubled again.
  _sweepAt = std::max<std::size_t>(16, tweenConnections.size() * 2);
}

void Tween::ForgetConnections(const BaseTween& tween) {
  for (const alder::Ref<alder::SceneObject>& owner : tween.ListedOwners()) {
    const auto entry = tweenConnections.find(owner);
    if (entry == tweenConnections.end()) continue;
    std::erase(entry->second, tween.ID());
    if (entry->second.empty() || !entry->first) tweenConnections.erase(entry);
  }
}

const std::vector<int>* Tween::ConnectionsOf(alder::SceneObject* owner) const {
  const auto entry = tweenConnections.find(alder::Ref<alder::SceneObject>(owner));
  return entry == tweenConnections.end() ? nullptr : &entry->second;
}

void Tween::CancelTween(int id) {
  if (id == 0) return;
  const std::ptrdiff_t at = TweenPool::ActiveIndexOf(id);
  if (at < 0) return;
  BaseTween* tween = TweenPool::Records()[static_cast<std::size_t>(at)].tween;
  if (tween->Recycle()) tween->Recycle()(tween);
}

void Tween::CancelTween(const TweenHandle& tween) {
  if (tween) CancelTween(tween.ID());
}

void Tween::CancelTween(alder::SceneObject* owner) {
  const auto entry = tweenConnections.find(alder::Ref<alder::SceneObject>(owner));
  if (entry == tweenConnections.end()) return;
  // Taken out first: each cancel drops its id from the entry being walked.
  const std::vector<int> ids = std::move(entry->second);
  tweenConnections.erase(entry);
  for (const int id : ids) CancelTween(id);
}

float Tween::CalculateColorDistance(alder::Color a, alder::Color b) {
  const float r = a.r - b.r;
  const float g = a.g - b.g;
  const float bl = a.b - b.b;
  return std::sqrt(r * r + g * g + bl * bl);
}

}  // namespace CorvidFramework::Core
