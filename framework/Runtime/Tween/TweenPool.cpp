/*
 * Hands out pooled tween objects and keeps their running records in a separate array sorted by id.
 * HandOut takes an object from the free list of its kind, or builds one in a Store, and gives it
 * the next id. FinishTween goes the other way: it detaches the record, lets the module forget the
 * tween's connections, resets the object and puts it back on its list. A detached record stays as
 * a gap, so places hold while a Stepping guard lives, and CloseGapsIfDue packs the array later.
 * All of this shares one State, used from the main thread.
 */
#include "framework/Runtime/Tween/TweenPool.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework::Core {

namespace {
// The objects of one kind, made in blocks and never moved: the tweens a tick walks then lie
// close together instead of among every other allocation of their time.
static_assert(sizeof(TweenRecord) <= 88, "a tick reads one record per tween, front to back");

// Objects are built in raw slots and stay there until the store is destroyed or assigned to. The
// vector holds pointers to blocks, so its growth moves pointers and leaves the tweens' addresses
// alone.
template <class T>
class Store {
 public:
  Store() = default;
  Store(Store&& other) noexcept : blocks(std::move(other.blocks)) {}
  Store& operator=(Store&& other) noexcept {
    // The slots are plain bytes, so replacing the vector alone would free the old blocks without
    // running the objects' destructors.
    Destroy();
    blocks = std::move(other.blocks);
    return *this;
  }
  ~Store() { Destroy(); }

  template <class... Values>
  T* Make(Values... values) {
    // The first 128 objects fill one block and the 129th opens the next. A slot is not given out
    // twice; reuse goes through the free lists.
    if (blocks.empty() || blocks.back()->used == kPerBlock)
      blocks.push_back(std::make_unique<Block>());
    Block& block = *blocks.back();
    T* made = ::new (static_cast<void*>(block.slots[block.used].bytes)) T(values...);
    // Counted only after the constructor has returned. If it throws, Destroy will not treat the
    // slot as an object.
    ++block.used;
    return made;
  }

 private:
  static constexpr std::size_t kPerBlock = 128;
  // Each object starts a cache line: a completion reads as few as it can.
  struct alignas(64) Slot {
    // The alignment also rounds the slot's size up to a multiple of 64, so an object of 100 bytes
    // takes 128.
    unsigned char bytes[sizeof(T)];
  };
  struct Block {
    Slot slots[kPerBlock];
    std::size_t used = 0;
  };
  void Destroy() noexcept {
    // Stops at `used`, since the slots beyond it hold no constructed object.
    for (const std::unique_ptr<Block>& block : blocks)
      for (std::size_t i = 0; i < block->used; ++i)
        std::launder(reinterpret_cast<T*>(block->slots[i].bytes))->~T();
    blocks.clear();
  }
  std::vector<std::unique_ptr<Block>> blocks;
};

struct State {
  std::vector<ValueTween*> valueTweens;
  std::vector<Vector2Tween*> vector2Tweens;
  std::vector<Vector3Tween*> vector3Tweens;
  std::vector<MoveTween*> moveTweens;
  std::vector<ColorTween*> colorTweens;
  std::vector<QuaternionTween*> quaternionTweens;
  int counter = 0;
  std::vector<TweenRecord> records;
  // Parallel to `records`: entry i of both belongs to the same tween, so whatever adds, moves or
  // cuts one must do the same to the other.
  std::vector<TweenTimes> times;
  std::size_t gaps = 0;
  // A depth and not a flag, because ticks can nest and gaps must wait for the outermost one.
  int steppingDepth = 0;
  std::vector<BaseTween*> activeCopy;  // ActiveTweens()
  // Owns every tween object ever made.
  std::tuple<Store<ValueTween>, Store<Vector2Tween>, Store<Vector3Tween>, Store<MoveTween>,
             Store<ColorTween>, Store<QuaternionTween>>
      made;
};
// Built at first use, so it is ready even for a call made while other static objects are still
// being initialized.
[[gnu::always_inline]] inline State& S() {
  static State state;
  return state;
}

template <class T>
bool TryGetTween(std::vector<T*>& list, T*& tween) {
  if (list.empty()) {
    tween = nullptr;
    return false;
  }
  tween = list.back();
  list.pop_back();
  return true;
}

// A fresh object hands itself out as it is made (its constructor takes the id).
template <class T, class... Values>
T* HandOut(std::vector<T*>& freeList, Values... values) {
  ALDER_ASSERT_MAIN_THREAD();
  T* tween = nullptr;
  if (TryGetTween(freeList, tween)) {
    tween->HandOut(TweenPool::GenerateId());
    tween->Init(values...);
  } else {
    // The free list's element type also picks the store. Recycle is set here alone, not on the
    // reuse path above.
    tween = std::get<Store<T>>(S().made).Make(values..., TweenPool::GenerateId());
    tween->set_Recycle(alder::Action<BaseTween*>(&TweenPool::FinishTween));
  }
  return tween;
}

// Moves the live records down over the gaps, in one go: the array stays in hand-out order.
[[gnu::noinline]] void CloseGaps(State& s) {
  // `kept` is the next place to fill. For A, gap, B, C, gap, A stays, B moves to 1, C to 2, and
  // the array is cut to 3. The tweens' own `place` is not updated here; PlaceOf finds a record by
  // id and refreshes it.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.records.size(); ++i) {
    if (!s.records[i].tween) continue;
    if (kept != i) {
      s.records[kept] = std::move(s.records[i]);
      s.times[kept] = s.times[i];
    }
    ++kept;
  }
  s.records.erase(s.records.begin() + static_cast<std::ptrdiff_t>(kept), s.records.end());
  s.times.resize(kept);
  s.gaps = 0;
}

// With 9 records, 2 gaps wait (8 is below 9) and 3 are closed (12 is not).
inline void CloseGapsIfDue(State& s) {
  // A quarter: a tick then walks few gaps, and each record moves about four times per gap.
  if (s.steppingDepth == 0 && s.gaps != 0 && s.gaps * 4 >= s.records.size()) CloseGaps(s);
}

// The binary search needs ids that rise along the array. Gaps keep their ids for this reason, so
// the place returned may be a gap and callers must check its tween.
std::ptrdiff_t PlaceOfId(const State& s, int id) noexcept {
  const auto at =
      std::lower_bound(s.records.begin(), s.records.end(), id,
                       [](const TweenRecord& record, int value) { return record.id < value; });
  if (at == s.records.end() || at->id != id) return -1;
  return at - s.records.begin();
}

// Returns false for a tween of another kind, so the caller can try the next list. Value tweens are
// recognized by their flag first, which spares them the dynamic_cast.
template <class T>
bool Keep(BaseTween* tween, std::vector<T*>& list) {
  if constexpr (std::is_same_v<T, ValueTween>) {
    if (tween->IsValueTween()) {
      list.push_back(static_cast<ValueTween*>(tween));
      return true;
    }
  }
  if (auto* kind = dynamic_cast<T*>(tween)) {
    list.push_back(kind);
    return true;
  }
  return false;
}
}  // namespace

// Counting starts at 1, which leaves 0 to mean a tween that is free.
int TweenPool::GenerateId() noexcept { return ++S().counter; }
int TweenPool::Counter() noexcept { return S().counter; }

ValueTween* TweenPool::GetValueTween(float start, float end, float t) {
  return HandOut(S().valueTweens, start, end, t);
}
Vector2Tween* TweenPool::GetVector2Tween(alder::Vector2 from, alder::Vector2 to, float t) {
  return HandOut(S().vector2Tweens, from, to, t);
}
Vector3Tween* TweenPool::GetVector3Tween(alder::Vector3 from, alder::Vector3 to, float time) {
  return HandOut(S().vector3Tweens, from, to, time);
}
ColorTween* TweenPool::GetColorTween(alder::Color from, alder::Color to, float t) {
  return HandOut(S().colorTweens, from, to, t);
}
QuaternionTween* TweenPool::GetQuaternionTween(alder::Quaternion from, alder::Quaternion to,
                                               float t) {
  return HandOut(S().quaternionTweens, from, to, t);
}
MoveTween* TweenPool::GetMoveTween(alder::Transform* obj, alder::Transform* to, float t) {
  return HandOut(S().moveTweens, obj, to, t);
}

void TweenPool::FinishTween(BaseTween* tween) {
  // Without the id test, finishing twice would put one object on its free list twice, and two
  // later hand-outs would share it.
  if (!tween || tween->ID() == 0) return;  // null, or already free
  RemoveTween(tween);
  // Must come before AddTweenToPool, which resets the tween and makes it available to the next
  // hand-out.
  if (tween->MayHaveOwners())
    if (Tween* module = Tween::Current()) module->ForgetConnections(*tween);
  AddTweenToPool(tween);
}

void TweenPool::AddTweenToPool(BaseTween* tween) {
  if (!tween) return;
  tween->Reset();
  State& s = S();
  // The chain stops at the first list that takes the tween, so it cannot land on two.
  Keep(tween, s.valueTweens) || Keep(tween, s.vector2Tweens) || Keep(tween, s.vector3Tweens) ||
      Keep(tween, s.moveTweens) || Keep(tween, s.colorTweens) || Keep(tween, s.quaternionTweens);
}

bool TweenPool::RemoveTween(BaseTween* tween) { return tween && DetachRecord(*tween); }

const std::vector<BaseTween*>& TweenPool::ActiveTweens() {
  State& s = S();
  // One vector serves every call, so a reference from an earlier call shows the new contents.
  s.activeCopy.clear();
  for (const TweenRecord& record : s.records)
    if (record.tween) s.activeCopy.push_back(record.tween);
  return s.activeCopy;
}

std::vector<TweenRecord>& TweenPool::Records() noexcept { return S().records; }
std::vector<TweenTimes>& TweenPool::Times() noexcept { return S().times; }

std::ptrdiff_t TweenPool::ActiveIndexOf(int id) noexcept {
  const State& s = S();
  if (id == 0) return -1;
  const std::ptrdiff_t at = PlaceOfId(s, id);
  if (at < 0) return -1;
  const BaseTween* tween = s.records[static_cast<std::size_t>(at)].tween;
  return tween && tween->ID() == id ? at : -1;
}

std::ptrdiff_t TweenPool::PlaceOf(const BaseTween& tween) noexcept {
  const State& s = S();
  if (tween.id == 0) return -1;
  // The search goes by id and does not rely on the cached `place`, which may be out of date once
  // gaps have been closed. A hit refreshes it.
  const std::ptrdiff_t at = PlaceOfId(s, tween.id);
  if (at < 0 || s.records[static_cast<std::size_t>(at)].tween != &tween) return -1;
  tween.place = static_cast<std::uint32_t>(at);
  return at;
}

// Appending keeps the array sorted only if tweens are attached in the order of their ids;
// PlaceOfId depends on that.
void TweenPool::Attach(BaseTween& tween) {
  State& s = S();
  // These point at the vectors, not at their elements, so they stay valid when an array grows.
  TweenRecords::all = &s.records;
  TweenRecords::times = &s.times;
  TweenRecord& record = s.records.emplace_back();
  record.tween = &tween;
  record.id = tween.id;
  record.Set(TweenRecord::kValue, tween.isValueTween);
  s.times.emplace_back();
  tween.place = static_cast<std::uint32_t>(s.records.size() - 1);
}

void TweenPool::Detach(BaseTween& tween) noexcept { DetachRecord(tween); }

bool TweenPool::DetachRecord(BaseTween& tween) noexcept {
  TweenRecord* record = tween.Record();
  if (!record) return false;
  // The id stays: the array is searched by it. A lone member callback running now has read
  // all it needs (and a callback of another kind runs from a copy).
  record->tween = nullptr;
  record->flags = 0;
  record->onValue = nullptr;
  tween.place = BaseTween::kNoRecord;
  State& s = S();
  ++s.gaps;
  // This may move or erase records when no tick is stepping, so `record` must not be used after
  // it.
  CloseGapsIfDue(s);
  return true;
}

TweenPool::Stepping::Stepping() noexcept { ++S().steppingDepth; }
TweenPool::Stepping::~Stepping() {
  State& s = S();
  // ResetForTests can zero the depth while a guard is alive; the test keeps it from going
  // negative.
  if (s.steppingDepth > 0) --s.steppingDepth;
  CloseGapsIfDue(s);
}

std::size_t TweenPool::FreeCount(const std::type_info& kind) noexcept {
  const State& s = S();
  if (kind == typeid(ValueTween)) return s.valueTweens.size();
  if (kind == typeid(Vector2Tween)) return s.vector2Tweens.size();
  if (kind == typeid(Vector3Tween)) return s.vector3Tweens.size();
  if (kind == typeid(MoveTween)) return s.moveTweens.size();
  if (kind == typeid(ColorTween)) return s.colorTweens.size();
  if (kind == typeid(QuaternionTween)) return s.quaternionTweens.size();
  return 0;
}

// Destroys every tween object, so no tween pointer or handle from before may be used afterwards.
// Ids start again at 1.
void TweenPool::ResetForTests() { S() = State{}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &TweenPool::ResetForTests);

}  // namespace CorvidFramework::Core
