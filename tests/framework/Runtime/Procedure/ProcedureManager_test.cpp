// The procedure module driven through the module center and the frame loop: node callbacks and
// the announcements in the order they happen, removing the current node, the pooled records,
// and the errors of misuse.
#include "framework/Runtime/Procedure/ProcedureManager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace procedure_test {

using namespace CorvidFramework::Core;
using Journal = std::vector<std::string>;

// Records "<label>.<callback>"; hooks let a test act from inside a callback.
class RecordingNode : public ProcedureNode {
 public:
  // The journal is held by reference, so it must outlive the node and whatever callback the module
  // still raises on it. The tests pass the fixture's member, not a local.
  RecordingNode(std::string label, Journal& journal)
      : _label(std::move(label)), _journal(journal) {}

  // An empty hook is skipped. A set one runs after the callback has been noted, so whatever it
  // causes lands in the journal behind the entry of the callback that caused it.
  std::function<void(ProcedureProcessor&)> onEnter;
  std::function<void(ProcedureProcessor&)> onUpdate;

  void OnInit(ProcedureProcessor&) override { Note("Init"); }
  void OnEnter(ProcedureProcessor& processor) override {
    Note("Enter");
    // Calling an empty std::function throws std::bad_function_call, hence the test before the
    // call.
    if (onEnter) onEnter(processor);
  }
  void OnUpdate(ProcedureProcessor& processor) override {
    Note("Update");
    if (onUpdate) onUpdate(processor);
  }
  void OnExit(ProcedureProcessor&) override { Note("Exit"); }
  void OnDestroy(ProcedureProcessor&) override { Note("Destroy"); }

 private:
  void Note(const char* callback) { _journal.push_back(_label + "." + callback); }

  std::string _label;
  Journal& _journal;
};

// The module keeps one node per exact class, so each node a test needs at the same time has its
// own class. The labels match the names the announcements carry, which have no "Tests." prefix.
class Launch : public RecordingNode {
 public:
  explicit Launch(Journal& journal) : RecordingNode("Launch", journal) {}
};
class Menu : public RecordingNode {
 public:
  explicit Menu(Journal& journal) : RecordingNode("Menu", journal) {}
};
class Battle : public RecordingNode {
 public:
  explicit Battle(Journal& journal) : RecordingNode("Battle", journal) {}
};
// A node class nobody registered: only the generic forms know it is a node.
class Unlisted : public RecordingNode {
 public:
  explicit Unlisted(Journal& journal) : RecordingNode("Unlisted", journal) {}
};
// Registered below without a node base, so that it has a run-time type which the module must
// refuse.
struct NotANode {};

// Counts its updates and allocates nothing.
class Silent : public ProcedureNode {
 public:
  // A plain counter instead of the journal: building and pushing strings would spoil an allocation
  // count of zero.
  int updates = 0;
  void OnUpdate(ProcedureProcessor&) override { ++updates; }
};
// Overrides nothing, so it can stand as the other side of a switch without adding work of its own.
class Quiet : public ProcedureNode {};

}  // namespace procedure_test

// The base named here is what links a run-time type to ProcedureNode. Launch, Menu and Battle
// reach it through this entry, so dropping it would break the chain for all three.
ALDER_TYPE(procedure_test::RecordingNode, CorvidFramework::Core::ProcedureNode,
           "Tests.RecordingNode", abstract());
ALDER_TYPE(procedure_test::Launch, procedure_test::RecordingNode, "Tests.Launch");
ALDER_TYPE(procedure_test::Menu, procedure_test::RecordingNode, "Tests.Menu");
ALDER_TYPE(procedure_test::Battle, procedure_test::RecordingNode, "Tests.Battle");
// With void as its base the type is known to the registry but leads to no ProcedureNode. Calls
// given it fail with the registered name "Tests.NotANode" in their text.
ALDER_TYPE(procedure_test::NotANode, void, "Tests.NotANode");

namespace procedure_test {
namespace {

// Tests compare these pointers for identity, which relies on the registry returning the same
// object for a type on each call. It also serves Unlisted, whose full name is then its C++ name.
template <class T>
const alder::TypeInfo* TypeOf() {
  return &alder::TypeRegistry::Get<T>();
}

class ProcedureTest : public CorvidFramework::test::CorvidTest {
 protected:
  // The base is set up and the host bound before the module is made, and the listeners are added
  // before a test can add nodes. Announcements go to the same journal as the callbacks, so one
  // comparison checks the order of both.
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    procedures = ModuleCenter::CreateModule<ProcedureManager>();
    procedures->OnProcedureNodeAdd() += [this](const ProcedureNodeAddedEventArgs& e) {
      journal.push_back("add:" + e.AddedProcedureNodeName());
    };
    procedures->OnProcedureNodeRemove() += [this](const PorcedureNodeRemovedEventArgs& e) {
      journal.push_back("remove:" + e.RemovedProcedureNodeName());
    };
    // The exited side is empty when nothing was current: the first run of Launch gives
    // "change:>Launch", a later switch "change:Launch>Menu". The names are copied into the entry
    // because the record returns to the pool after the announcement.
    procedures->OnProcedureNodeChange() += [this](const ProcedureNodeChangedEventArgs& e) {
      journal.push_back("change:" + e.ExitedProcedureNodeName() + ">" +
                        e.EnteredProcedureNodeName());
    };
  }

  // Not owned: the module center holds the module. After DestroyModule the pointer may be read
  // only until the next frame, in which the center lets go of it.
  ProcedureManager* procedures = nullptr;
  Journal journal;
};

// The cases share one module and each starts from the state the previous one left, so their order
// is part of the test. Removing Launch, for example, is a removal of a node that is not current
// only because Menu was run before it.
TEST_F(ProcedureTest, NodeCallbacksAndAnnouncementsFollowEachOperation) {
  struct Case {
    const char* what;
    std::function<void()> action;
    Journal happened;
  };
  const Case cases[] = {
      {"nodes are initialised and announced in order",
       [&] {
         procedures->AddProcedureNodes(
             {std::make_shared<Launch>(journal), std::make_shared<Menu>(journal)});
       },
       {"Launch.Init", "add:Launch", "Menu.Init", "add:Menu"}},
      {"a second node of a class is refused silently",
       [&] { procedures->AddProcedureNodes({std::make_shared<Launch>(journal)}); },
       {}},
      {"no node is current yet: frames do nothing", [&] { Frames(2); }, {}},
      {"the first run exits nothing",
       [&] { procedures->RunProcedureNode<Launch>(); },
       {"Launch.Enter", "change:>Launch"}},
      {"each frame updates the current node",
       [&] { Frames(2); },
       {"Launch.Update", "Launch.Update"}},
      {"a switch by run-time type",
       [&] { procedures->RunProcedureNode(TypeOf<Menu>()); },
       {"Launch.Exit", "Menu.Enter", "change:Launch>Menu"}},
      {"running the current node again",
       [&] { procedures->RunProcedureNode<Menu>(); },
       {"Menu.Exit", "Menu.Enter", "change:Menu>Menu"}},
      {"a node class never added", [&] { procedures->RunProcedureNode(TypeOf<Battle>()); }, {}},
      {"removing a node that is not current",
       [&] { EXPECT_TRUE(procedures->RemoveProcedureNode<Launch>()); },
       {"Launch.Destroy", "remove:Launch"}},
      {"removing it again",
       [&] { EXPECT_FALSE(procedures->RemoveProcedureNode(TypeOf<Launch>())); },
       {}},
      {"removing no types", [&] { procedures->RemoveProcedureNodes({}); }, {}},
      {"removing the current node exits it first",
       [&] {
         // Battle was never added, so it is passed over without a throw or an entry, while Menu
         // goes through exit, destroy and announcement. Dropping the current node raises no change
         // announcement.
         procedures->RemoveProcedureNodes({TypeOf<Menu>(), TypeOf<Battle>()});
       },
       {"Menu.Exit", "Menu.Destroy", "remove:Menu"}},
      {"a removed current node is not updated", [&] { Frames(2); }, {}},
  };
  for (const Case& c : cases) {
    // Clearing here makes each expected list hold only what its own action caused.
    journal.clear();
    c.action();
    EXPECT_EQ(journal, c.happened) << c.what;
  }
  EXPECT_EQ(procedures->ProcedureNodeCount(), 0);
  EXPECT_EQ(procedures->CurrentProcedureNode(), nullptr);
}

TEST_F(ProcedureTest, NodesAreQueriedByTheirExactClass) {
  auto launch = std::make_shared<Launch>(journal);
  procedures->AddProcedureNodes({launch, std::make_shared<Menu>(journal)});
  EXPECT_EQ(procedures->ProcedureNodeCount(), 2);
  EXPECT_TRUE(procedures->HasProcedureNode(TypeOf<Launch>()));
  EXPECT_TRUE(procedures->HasProcedureNode<Menu>());
  // A base class is a valid argument, so this returns false instead of throwing, though a Launch
  // and a Menu are both RecordingNodes.
  EXPECT_FALSE(procedures->HasProcedureNode(TypeOf<RecordingNode>()));
  EXPECT_FALSE(procedures->HasProcedureNode(TypeOf<ProcedureNode>()));

  ProcedureNode* found = nullptr;
  EXPECT_TRUE(procedures->PeekProcedureNode(TypeOf<Launch>(), found));
  EXPECT_EQ(found, launch.get());
  // The pointer still holds Launch from the lookup above, so the null check that follows shows
  // that a failed lookup overwrites its output.
  EXPECT_FALSE(procedures->PeekProcedureNode(TypeOf<Battle>(), found));
  EXPECT_EQ(found, nullptr);
  Launch* typed = nullptr;
  // The class to look for is deduced from the pointer's type, Launch here, so no run-time type is
  // passed.
  EXPECT_TRUE(procedures->PeekProcedureNode(typed));
  EXPECT_EQ(typed, launch.get());

  procedures->RunProcedureNode<Launch>();
  EXPECT_EQ(procedures->CurrentProcedureNode(), launch.get());
}

TEST_F(ProcedureTest, ChangeRecordsCarryTypesAndNamesOfBothSides) {
  procedures->AddProcedureNodes(
      {std::make_shared<Launch>(journal), std::make_shared<Menu>(journal)});
  // Holds copies of the values, since the record itself must not be kept beyond the listener's
  // call.
  struct Seen {
    const alder::TypeInfo* exited;
    std::string exitedName;
    const alder::TypeInfo* entered;
    std::string enteredName;
  };
  std::vector<Seen> seen;
  // The += adds a second listener; the fixture's own goes on writing to the journal.
  procedures->OnProcedureNodeChange() += [&](const ProcedureNodeChangedEventArgs& e) {
    seen.push_back({e.ExitedProcedureNodeType(), e.ExitedProcedureNodeName(),
                    e.EnteredProcedureNodeType(), e.EnteredProcedureNodeName()});
  };
  const alder::TypeInfo* added = nullptr;
  procedures->OnProcedureNodeAdd() +=
      [&](const ProcedureNodeAddedEventArgs& e) { added = e.AddedProcedureNodeType(); };
  const alder::TypeInfo* removed = nullptr;
  procedures->OnProcedureNodeRemove() +=
      [&](const PorcedureNodeRemovedEventArgs& e) { removed = e.RemovedProcedureNodeType(); };

  procedures->RunProcedureNode<Launch>();
  procedures->RunProcedureNode<Menu>();
  ASSERT_EQ(seen.size(), 2u);
  // Nothing was current before the first run, so the exited side has a null type and an empty
  // name. A listener must check the type before using it.
  EXPECT_EQ(seen[0].exited, nullptr);
  EXPECT_EQ(seen[0].exitedName, "");
  EXPECT_EQ(seen[0].entered, TypeOf<Launch>());
  EXPECT_EQ(seen[0].enteredName, "Launch");
  EXPECT_EQ(seen[1].exited, TypeOf<Launch>());
  EXPECT_EQ(seen[1].entered, TypeOf<Menu>());

  procedures->AddProcedureNodes({std::make_shared<Battle>(journal)});
  EXPECT_EQ(added, TypeOf<Battle>());
  procedures->RemoveProcedureNode<Battle>();
  EXPECT_EQ(removed, TypeOf<Battle>());
}

TEST_F(ProcedureTest, RecordsComeFromThePoolAndGoBackAfterTheAnnouncement) {
  // The addresses are only compared, never followed: by the time they are read the records are
  // back in the pool.
  std::vector<const void*> records;
  procedures->OnProcedureNodeAdd() +=
      [&](const ProcedureNodeAddedEventArgs& e) { records.push_back(&e); };
  // Searches the pool's statistics for the record class and returns a copy. If the class has no
  // pool yet, a record of zero counts stands in, so the first reading works either way.
  auto statistics = [] {
    for (const ReferencePoolInfo& info : ReferencePool::GetAllReferencePoolInfos())
      if (info.Type() == std::type_index(typeid(ProcedureNodeAddedEventArgs))) return info;
    return ReferencePoolInfo(typeid(void), 0, 0, 0, 0, 0, 0);
  };
  // The pool is reached through static calls and may already have served earlier tests, so only
  // the difference from this reading is checked.
  const int acquiredBefore = statistics().AcquireReferenceCount();

  procedures->AddProcedureNodes(
      {std::make_shared<Launch>(journal), std::make_shared<Menu>(journal)});
  ASSERT_EQ(records.size(), 2u);
  // The addresses can be equal only if the first record is released before the second is acquired,
  // that is, after each announcement and not at the end of the batch.
  EXPECT_EQ(records[0], records[1]) << "the second announcement reuses the first record";
  EXPECT_EQ(statistics().AcquireReferenceCount(), acquiredBefore + 2);
  // None in use means both acquired records were given back; one kept by the module would show
  // here.
  EXPECT_EQ(statistics().UsingReferenceCount(), 0);
}

// Launch's OnEnter switches to Menu, so a whole inner change runs inside the outer one. Launch is
// already current when its OnEnter runs, otherwise the inner change could not exit it.
TEST_F(ProcedureTest, AnOuterChangeReportsTheNodeCurrentAfterEnterReturned) {
  auto launch = std::make_shared<Launch>(journal);
  launch->onEnter = [&](ProcedureProcessor& processor) {
    EXPECT_EQ(processor.Handle(), procedures);
    launch->onEnter = nullptr;
    launch->ChangeState<Menu>(processor);
  };
  procedures->AddProcedureNodes({launch, std::make_shared<Menu>(journal)});
  journal.clear();

  procedures->RunProcedureNode<Launch>();
  // The inner change is announced first, as Launch>Menu. The outer one then keeps its empty exited
  // side but reads the entered side only now, giving ">Menu"; no announcement ever says ">Launch".
  EXPECT_EQ(journal, (Journal{"Launch.Enter", "Launch.Exit", "Menu.Enter", "change:Launch>Menu",
                              "change:>Menu"}));
  Menu* menu = nullptr;
  procedures->PeekProcedureNode(menu);
  EXPECT_EQ(procedures->CurrentProcedureNode(), menu);
}

TEST_F(ProcedureTest, ACurrentNodeMayRemoveItselfFromItsOwnUpdate) {
  // The module holds the only reference: the node must outlive its own OnUpdate.
  procedures->AddProcedureNodes({std::make_shared<Launch>(journal)});
  Launch* launch = nullptr;
  ASSERT_TRUE(procedures->PeekProcedureNode(launch));
  launch->onUpdate = [this](ProcedureProcessor&) { procedures->RemoveProcedureNode<Launch>(); };
  procedures->RunProcedureNode<Launch>();
  journal.clear();

  // The first frame's update removes the node, so the second finds no current node and adds
  // nothing. The raw pointer must not be used after this, as the module's reference was the only
  // one.
  Frames(2);
  EXPECT_EQ(journal, (Journal{"Launch.Update", "Launch.Exit", "Launch.Destroy", "remove:Launch"}));
  EXPECT_EQ(procedures->CurrentProcedureNode(), nullptr);
}

// The template argument proves at compile time that Unlisted is a node, so the registry is not
// needed. The same class passed as a run-time type is refused, as the misuse test shows.
TEST_F(ProcedureTest, GenericFormsWorkForNodeClassesNobodyRegistered) {
  procedures->AddProcedureNodes({std::make_shared<Unlisted>(journal)});
  EXPECT_TRUE(procedures->HasProcedureNode<Unlisted>());
  procedures->RunProcedureNode<Unlisted>();
  Step();
  EXPECT_TRUE(procedures->RemoveProcedureNode<Unlisted>());
  EXPECT_EQ(journal,
            (Journal{"Unlisted.Init", "add:Unlisted", "Unlisted.Enter", "change:>Unlisted",
                     "Unlisted.Update", "Unlisted.Exit", "Unlisted.Destroy", "remove:Unlisted"}));
}

TEST_F(ProcedureTest, MisuseThrowsWithTheSystemsTextsAndLogsNothing) {
  ProcedureNode* node = nullptr;
  const std::function<void(const alder::TypeInfo*)> operations[] = {
      [&](const alder::TypeInfo* type) { procedures->RunProcedureNode(type); },
      [&](const alder::TypeInfo* type) { procedures->HasProcedureNode(type); },
      [&](const alder::TypeInfo* type) { procedures->PeekProcedureNode(type, node); },
      [&](const alder::TypeInfo* type) { procedures->RemoveProcedureNode(type); },
      [&](const alder::TypeInfo* type) {
        // The bad type stands second, behind a valid one that was never added, so the check has to
        // reach beyond the first element of the list.
        procedures->RemoveProcedureNodes({TypeOf<Launch>(), type});
      },
  };
  // Drops whatever the setup logged, so that the final count covers the misuse alone.
  log.Clear();
  for (std::size_t i = 0; i < std::size(operations); ++i) {
    // The exception is caught by hand because its text is compared too. A call that does not throw
    // reaches ADD_FAILURE, and an exception of another type escapes and fails the test.
    try {
      operations[i](nullptr);
      ADD_FAILURE() << "operation " << i << " took a null type";
    } catch (const alder::ArgumentNullException& error) {
      // The message travels as the exception's parameter name, so that is where it is looked for.
      EXPECT_EQ(error.ParamName(), "类型无效！") << "operation " << i;
    }
    // Two ways of not being a node: a registered class with another base, and a real node class
    // the registry does not know. The text carries the full name, so the second shows its C++
    // name.
    for (const auto& [type, text] :
         {std::pair{TypeOf<NotANode>(), "类型:Tests.NotANode 不是从ProcedureState继承的"},
          std::pair{TypeOf<Unlisted>(),
                    "类型:procedure_test::Unlisted 不是从ProcedureState继承的"}}) {
      try {
        operations[i](type);
        ADD_FAILURE() << "operation " << i << " took " << type->FullName();
      } catch (const alder::NotImplementedException& error) {
        EXPECT_EQ(error.Message(), text) << "operation " << i;
      }
    }
  }
  try {
    procedures->AddProcedureNodes({nullptr});
    ADD_FAILURE() << "a null node was taken";
  } catch (const alder::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "node");
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ProcedureTest, TerminatingTheModuleExitsTheCurrentNodeAndDestroysEveryNode) {
  procedures->AddProcedureNodes(
      {std::make_shared<Launch>(journal), std::make_shared<Menu>(journal)});
  procedures->RunProcedureNode<Menu>();
  journal.clear();

  EXPECT_TRUE(ModuleCenter::DestroyModule<ProcedureManager>());
  // The current node is exited first, then the nodes are destroyed in the order they were added,
  // so Launch goes before Menu although Menu was current. Termination raises no remove or change
  // announcement.
  EXPECT_EQ(journal, (Journal{"Menu.Exit", "Launch.Destroy", "Menu.Destroy"}));
  EXPECT_EQ(procedures->CurrentProcedureNode(), nullptr);
  // Frames after the termination must reach no node: the journal stays at its three entries.
  Frames(2);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ProcedureTest, SteadyRefreshesAndSwitchesAllocateNothing) {
  auto silent = std::make_shared<Silent>();
  procedures->AddProcedureNodes({silent, std::make_shared<Quiet>()});
  procedures->RunProcedureNode<Silent>();
  procedures->RunProcedureNode<Quiet>();  // warms the pool's change records
  // Ends the warm-up with Silent current, so the updates counted below go to it.
  procedures->RunProcedureNode<Silent>();
  journal.reserve(64);
  journal.clear();

  // Calls the module center directly, so the count covers its update pass and not the rest of an
  // engine frame.
  EXPECT_EQ(alder::test::AllocationsDuring([] {
              for (int i = 0; i < 10; ++i) ModuleCenter::Update();
            }),
            0);
  // Shows that the ten passes did reach the node; a pass that updated nothing would also allocate
  // nothing.
  EXPECT_EQ(silent->updates, 10);
}

}  // namespace
}  // namespace procedure_test
