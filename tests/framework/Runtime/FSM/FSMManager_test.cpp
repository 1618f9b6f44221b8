// The FSM module's tables: keys and names, groups as an index over the main table, destroying
// and creating FSMs from inside the frame's refresh, pooled reuse, and the per-frame cost.
#include "framework/Runtime/FSM/FSMManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/Runtime/FSM/FSMGroup.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/fsm_fixture.hpp"

namespace fsm_test {
namespace {

// Drives the FSM manager through its tables and the frame loop, then checks what a caller sees:
// lookups, counts, group membership and the order of state callbacks. Recording states append
// entries such as "Idle.Enter" to the fixture's journal, so a typical test clears the journal,
// acts, steps a frame and compares the whole list. Quiet and Quieter write nothing there and count
// their updates instead, which keeps recording out of the allocation measurement. The pool is
// reached through static calls and can hold objects freed by an earlier test, so tests that expect
// a particular object back empty its pool first.
class Guard : public Recording<Villain> {
 public:
  // The string is the prefix of its journal entries, as in "Guard.Init". It differs from Patrol's,
  // so the journal shows which FSM a callback belongs to even when both used the same pooled
  // object.
  explicit Guard(Journal& journal) : Recording<Villain>("Guard", journal) {}
};

// Silent states: a frame over them should cost no allocation.
class Quiet : public FSMState<Hero> {
 public:
  int updates = 0;
  void OnStateEnter(IFSM<Hero>&) override {}
  void OnStateUpdate(IFSM<Hero>&) override { ++updates; }
  void OnStateExit(IFSM<Hero>&) override {}
};
// Shares the counter and empty callbacks but is a distinct class, and ChangeState<T> selects a
// state by its class.
class Quieter : public Quiet {};

// Gives 0 both when the pool has no entry for FSMGroup and when it has one with nothing free, so a
// caller can't tell the two apart.
int FreeGroupsInPool() {
  for (const ReferencePoolInfo& info : ReferencePool::GetAllReferencePoolInfos())
    if (info.Type() == std::type_index(typeid(FSMGroup))) return info.UnusedReferenceCount();
  return 0;
}

TEST_F(FSMTest, TheUnnamedFSMIsFoundAndDestroyedByOwnerTypeNamedOnesByKey) {
  IFSM<Hero>* unnamed = CreateHeroFSM();
  // A string before the owner is the FSM's name; one after the owner is its group. Here the key is
  // Hero plus "second", so it doesn't clash with the unnamed Hero FSM, whose name is the empty
  // string.
  IFSM<Hero>* named = fsms->CreateFSM<Hero>("second", &hero, {std::make_shared<Idle>(journal)});
  EXPECT_EQ(fsms->FSMCount(), 2);
  EXPECT_EQ(fsms->GetFSM<Hero>(), unnamed);
  EXPECT_EQ(fsms->GetFSM(TypeOf<Villain>()), nullptr);
  EXPECT_TRUE(fsms->HasFSM<Hero>());
  EXPECT_TRUE(fsms->HasFSM<Hero>("second"));
  EXPECT_FALSE(fsms->HasFSM(TypeOf<Hero>(), "third"));
  EXPECT_EQ(fsms->GetFSM(TypeOf<Hero>())->Name(), "");
  // The list follows creation order. The cast goes down to FSM<Hero>, from which the pointer
  // converts to FSMBase.
  EXPECT_EQ(fsms->GetAllFSMs(),
            (std::vector<FSMBase*>{fsms->GetFSM(TypeOf<Hero>()), static_cast<FSM<Hero>*>(named)}));

  fsms->DestoryFSM<Hero>();
  EXPECT_FALSE(fsms->HasFSM<Hero>());
  EXPECT_TRUE(fsms->HasFSM<Hero>("second"));
  EXPECT_FALSE(named->IsDestoryed());
  fsms->DestoryFSM<Hero>();  // none left of that key: nothing
  EXPECT_EQ(fsms->FSMCount(), 1);
}

// A group indexes FSMs of the main table: grouped FSMs are found, refreshed and destroyed like
// any other, and their keys are unique across groups.
TEST_F(FSMTest, GroupedFSMsLiveInTheMainTable) {
  IFSM<Hero>* fsm = CreateHeroFSM("", "actors");
  fsm->ChangeState<Idle>();
  EXPECT_EQ(fsms->GetFSM<Hero>(), fsm);
  EXPECT_EQ(fsms->FSMCount(), 1);
  EXPECT_EQ(fsms->GetFSM(TypeOf<Hero>())->GroupName(), "actors");
  IFSMGroup* actors = nullptr;
  ASSERT_TRUE(fsms->PeekFSMGroup("actors", actors));
  EXPECT_EQ(actors->GroupName(), "actors");
  // The group is asked with the same key the main table uses and must yield the same object, not a
  // copy.
  EXPECT_EQ(actors->GetFSM(TypeStringPair(TypeOf<Hero>())), fsms->GetFSM(TypeOf<Hero>()));

  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"Idle.Update"})) << "a grouped FSM is refreshed";

  // Hero with an empty name is already taken by the FSM in "actors". Naming another group doesn't
  // make the key free.
  EXPECT_THROW(fsms->CreateFSM<Hero>(&hero, "others", {std::make_shared<Idle>(journal)}),
               alder::ArgumentException);
  EXPECT_FALSE(fsms->HasFSMGroup("others")) << "a refused creation makes no group";
  EXPECT_EQ(fsms->FSMGroupCount(), 1);

  fsms->DestoryFSM<Hero>();
  EXPECT_EQ(actors->FSMCount(), 0);
  EXPECT_TRUE(fsms->HasFSMGroup("actors")) << "a group outlives its members";
}

TEST_F(FSMTest, FSMsMoveBetweenExistingGroupsAndOutliveADissolvedOne) {
  CreateHeroFSM("", "actors");
  IFSM<Villain>* villain =
      fsms->CreateFSM<Villain>(nullptr, "enemies", {std::make_shared<Patrol>(journal)});
  // Only the villain enters a state. The hero FSM stays idle throughout, which is why the last
  // frame of this test records Patrol.Update and nothing else.
  villain->ChangeState<Patrol>();
  FSMBase* heroFSM = fsms->GetFSM(TypeOf<Hero>());
  IFSMGroup* actors = nullptr;
  IFSMGroup* enemies = nullptr;
  fsms->PeekFSMGroup("actors", actors);
  fsms->PeekFSMGroup("enemies", enemies);

  // Without a name argument the unnamed FSM is moved. It leaves its old group in the same call:
  // actors goes from 1 to 0 and enemies from 1 to 2.
  fsms->SetFSMGroup<Hero>("enemies");
  EXPECT_EQ(heroFSM->GroupName(), "enemies");
  EXPECT_EQ(actors->FSMCount(), 0);
  EXPECT_EQ(enemies->FSMCount(), 2);

  // The arguments are name, then group. The FSM leaves "enemies" although the target doesn't
  // exist, and the target isn't created on demand as it is by CreateFSM.
  fsms->SetFSMGroup<Hero>("", "nowhere");
  EXPECT_EQ(heroFSM->GroupName(), "") << "a missing group leaves the FSM in none";
  EXPECT_EQ(enemies->FSMCount(), 1);
  EXPECT_FALSE(fsms->HasFSMGroup("nowhere"));
  fsms->SetFSMGroup<Hero>("ghost", "actors");  // no such FSM: nothing
  EXPECT_EQ(actors->FSMCount(), 0);

  fsms->RemoveFSMGroup("enemies");
  fsms->RemoveFSMGroup("enemies");  // gone already: nothing
  EXPECT_FALSE(fsms->HasFSMGroup("enemies"));
  // Starts non-null so that the null read afterwards proves a failed peek overwrites the output.
  IFSMGroup* none = actors;
  EXPECT_FALSE(fsms->PeekFSMGroup("enemies", none));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(fsms->GetFSM(TypeOf<Villain>())->GroupName(), "");
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"Patrol.Update"})) << "members of a dissolved group keep running";
}

TEST_F(FSMTest, DestoryAllFSMShutsEveryFSMDownAndDropsTheGroups) {
  CreateHeroFSM("", "actors")->ChangeState<Idle>();
  fsms->CreateFSM<Villain>(nullptr, "enemies", {std::make_shared<Patrol>(journal)});
  journal.clear();

  fsms->DestoryAllFSM();
  // FSMs go down in creation order. Each exits its current state first and then terminates all its
  // states in list order; Patrol was never entered, so it has a Term but no Exit.
  EXPECT_EQ(journal, (Journal{"Idle.Exit", "Idle.Term", "Walk.Term", "Jump.Term", "Patrol.Term"}));
  EXPECT_EQ(fsms->FSMCount(), 0);
  EXPECT_EQ(fsms->FSMGroupCount(), 0);
  EXPECT_EQ(FreeGroupsInPool(), 0) << "the pool's free groups are dropped too";
  EXPECT_EQ(fsms->GetFSM<Hero>(), nullptr);
}

// The refresh walks the FSMs present when the frame began; one destroyed meanwhile is skipped,
// also when its pooled object already serves an FSM created in the same callback.
TEST_F(FSMTest, StateCallbacksMayDestroyAndCreateFSMsDuringTheRefresh) {
  ReferencePool::RemoveAll<FSM<Villain>>();  // so the next destroyed FSM is the one handed out
                                             // again
  IFSM<Hero>* heroFSM = CreateHeroFSM();
  // Created after the hero FSM, so the hero's update callback runs before this FSM's turn in the
  // same frame.
  IFSM<Villain>* first = fsms->CreateFSM<Villain>(nullptr, {std::make_shared<Patrol>(journal)});
  first->ChangeState<Patrol>();
  IFSM<Villain>* replacement = nullptr;
  idle->onUpdate = [&](IFSM<Hero>&) {
    idle->onUpdate = nullptr;
    // Must precede the creation below: it frees the key, which would otherwise be refused as in
    // use, and puts the object back in the pool for reuse.
    fsms->DestoryFSM<Villain>();
    replacement = fsms->CreateFSM<Villain>(nullptr, {std::make_shared<Guard>(journal)});
    replacement->ChangeState<Guard>();
  };
  heroFSM->ChangeState<Idle>();
  journal.clear();

  Step();
  // Guard is entered but not updated in this frame. The object at that address is live again, so
  // comparing pointers or asking IsDestoryed would not be enough for the refresh to tell that the
  // FSM it set out to run is gone.
  EXPECT_EQ(journal,
            (Journal{"Idle.Update", "Patrol.Exit", "Patrol.Term", "Guard.Init", "Guard.Enter"}));
  EXPECT_EQ(replacement, first) << "the new FSM took the destroyed one's pooled object";
  EXPECT_FALSE(replacement->IsDestoryed());

  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"Idle.Update", "Guard.Update"}))
      << "the created FSM runs from the next frame";

  // The hero FSM is torn down while its own update is on the stack. The walk must still go on to
  // the next FSM, hence Guard.Update at the end.
  idle->onUpdate = [&](IFSM<Hero>&) { fsms->DestoryFSM<Hero>(); };
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"Idle.Update", "Idle.Exit", "Idle.Term", "Walk.Term", "Jump.Term",
                              "Guard.Update"}))
      << "an FSM may destroy itself from its own state";
  EXPECT_EQ(fsms->FSMCount(), 1);
}

TEST_F(FSMTest, APooledFSMStartsCleanWhenReused) {
  ReferencePool::RemoveAll<FSM<Hero>>();  // so the next destroyed FSM is the one handed out again
  IFSM<Hero>* fsm = CreateHeroFSM("", "actors");
  int heard = 0;
  fsm->OnStateChange() += [&](FSMState<Hero>*, FSMState<Hero>*) { ++heard; };
  // Together with the group, the listener and the pause, this leaves a value in each piece of
  // state that is checked again after reuse.
  fsm->set_DefaultState(idle.get());
  fsm->ChangeToDefaultState();
  fsms->GetFSM(TypeOf<Hero>())->set_Pause(true);
  fsms->DestoryFSM<Hero>();
  // Reading through the old pointer works because destroying returns the object to the pool
  // instead of freeing it.
  EXPECT_TRUE(fsm->IsDestoryed());
  EXPECT_EQ(fsm->FSMStateCount(), 0);
  // Entering the default state above already raised the event, so the count restarts here.
  heard = 0;

  Hero other;
  auto quiet = std::make_shared<Quiet>();
  IFSM<Hero>* reused = fsms->CreateFSM<Hero>("again", &other, {quiet});
  ASSERT_EQ(reused, fsm) << "the pool hands the same object out again";
  const FSMBase* base = fsms->GetAllFSMs().front();
  EXPECT_FALSE(reused->IsDestoryed());
  EXPECT_EQ(reused->Owner(), &other);
  EXPECT_EQ(reused->DefaultState(), nullptr);
  EXPECT_EQ(reused->CurrentState(), nullptr);
  EXPECT_EQ(reused->FSMStateCount(), 1);
  EXPECT_EQ(base->Name(), "again");
  EXPECT_EQ(base->GroupName(), "");
  EXPECT_FALSE(base->Pause());

  // With no default state this does nothing. A default left from the first use would start the FSM
  // here.
  reused->ChangeToDefaultState();
  EXPECT_FALSE(reused->IsRunning());
  reused->ChangeState<Quiet>();
  Step();
  EXPECT_EQ(heard, 0) << "the old listeners are gone";
  EXPECT_EQ(quiet->updates, 1) << "the reused FSM is not paused";
}

TEST_F(FSMTest, TerminatingTheModuleLeavesTheFSMsAlone) {
  CreateHeroFSM()->ChangeState<Idle>();
  journal.clear();
  log.Clear();
  // No Exit or Term is recorded, unlike DestoryAllFSM. The fixture's manager pointer is not used
  // after this.
  EXPECT_TRUE(ModuleCenter::DestroyModule<FSMManager>());
  EXPECT_EQ(journal, Journal{});
  EXPECT_EQ(FSMManager::Instance(), nullptr);
  EXPECT_EQ(log.Texts(alder::LogType::Error),
            std::vector<std::string>{"模块 CorvidFramework.Core.FSMManager 未创建。"});
}

TEST_F(FSMTest, ASteadyRefreshAllocatesNothing) {
  auto quiet = std::make_shared<Quiet>();
  auto quieter = std::make_shared<Quieter>();
  auto never = std::make_shared<FlagSwitch>("never");
  // Puts a switch test into every measured frame. Idle is not among this FSM's states, which
  // doesn't matter as the switch never holds.
  quiet->AddSwitch(never, TypeOf<Idle>());
  IFSM<Hero>* fsm = fsms->CreateFSM<Hero>(&hero, {quiet});
  IFSM<Hero>* second = fsms->CreateFSM<Hero>("second", &hero, "group", {quieter});
  fsm->ChangeState<Quiet>();
  second->ChangeState<Quieter>();
  ModuleCenter::Update();  // grows the refresh's own list once

  // Calls the module update directly instead of stepping the engine, so the rest of the frame
  // isn't counted.
  EXPECT_EQ(alder::test::AllocationsDuring([] {
              for (int i = 0; i < 10; ++i) ModuleCenter::Update();
            }),
            0);
  // One warm-up update plus the ten measured ones; entering the state doesn't count as an update.
  EXPECT_EQ(quiet->updates, 11);
  EXPECT_EQ(quieter->updates, 11);
  EXPECT_EQ(never->asked, 11);
}

}  // namespace
}  // namespace fsm_test
