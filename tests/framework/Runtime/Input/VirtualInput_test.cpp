// Virtual buttons and axes through the input module (which forwards to its DefaultInputHelper):
// presses and releases by frame number, starts, the axis change test, resets in registration
// order, listener snapshots, registration on first use.
#include <string>
#include <vector>

#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework {
namespace {

using Core::AxisCallback;
using Core::ButtonCallback;
using Core::InputManager;

// The tests drive the single input module fetched in SetUp and read back two things: the state the
// queries report, and `calls`, the log that recording listeners append to. A button entry reads
// "what name" and an axis entry "name=value", so one vector comparison checks which listeners ran,
// with which argument and in what order. Step() moves on by a frame, which ends the answers of
// GetButtonDown and GetButtonUp.
class VirtualInputTest : public test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    FCorvid::Message();
    input = FCorvid::Input();
    // A fatal failure here keeps the test body from running, which matters because the tests
    // dereference `input` without checking it.
    ASSERT_NE(input, nullptr);
    Step();
  }
  // The listener keeps the raw pointer `what` and `this`, so the text must outlive it; the callers
  // pass string literals.
  ButtonCallback Record(const char* what) {
    return ButtonCallback(
        [this, what](const std::string& name) { calls.push_back(std::string(what) + " " + name); });
  }
  // An axis listener receives just the value, so the name is bound here. std::to_string prints six
  // decimals: zero is logged as "X=0.000000".
  AxisCallback RecordAxis(const char* name) {
    return AxisCallback(
        [this, name](float v) { calls.push_back(std::string(name) + "=" + std::to_string(v)); });
  }
  InputManager* input = nullptr;
  std::vector<std::string> calls;
};

TEST_F(VirtualInputTest, PressesAndReleasesCountForTheFrameTheyHappenIn) {
  input->AddButtonPerformed("Jump", Record("down"));
  EXPECT_TRUE(input->IsExistVirtualButton("Jump")) << "a listener registers the name";
  input->SetButtonDown("Jump");
  input->SetButtonDown("Jump");
  EXPECT_EQ(calls, std::vector<std::string>{"down Jump"}) << "a held button is not pressed again";
  EXPECT_TRUE(input->GetButton("Jump"));
  EXPECT_TRUE(input->GetButtonDown("Jump"));
  // The release ends the held state at once, but the press stays on record for its frame. Until
  // Step() both GetButtonDown and GetButtonUp are therefore true while GetButton is already false.
  input->SetButtonUp("Jump");
  EXPECT_TRUE(input->GetButtonDown("Jump")) << "down and up in one frame";
  EXPECT_TRUE(input->GetButtonUp("Jump"));
  EXPECT_FALSE(input->GetButton("Jump"));
  Step();
  EXPECT_FALSE(input->GetButtonDown("Jump"));
  EXPECT_FALSE(input->GetButtonUp("Jump"));

  // The cancel listener joins after the real release, so `calls` still holds the single "down
  // Jump". A second entry would mean the redundant release had run it.
  input->AddButtonCanceled("Jump", Record("up"));
  input->SetButtonUp("Jump");
  EXPECT_FALSE(input->GetButtonUp("Jump")) << "releasing a button not held changes nothing";
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(VirtualInputTest, AStartDropsAHeldButtonWithoutItsCancel) {
  input->AddButtonStarted("Fire", Record("start"));
  input->AddButtonCanceled("Fire", Record("up"));
  input->SetButtonDown("Fire");
  // The start runs its own listeners and clears both the held state and this frame's press. The
  // later SetButtonUp then finds nothing to release, so "up Fire" is never logged.
  input->SetButtonStart("Fire");
  EXPECT_FALSE(input->GetButton("Fire"));
  EXPECT_FALSE(input->GetButtonDown("Fire")) << "the press of this frame no longer counts";
  input->SetButtonUp("Fire");
  EXPECT_EQ(calls, std::vector<std::string>{"start Fire"});
}

TEST_F(VirtualInputTest, AnAxisChangesOnlyByMoreThanTheApproximateTest) {
  input->AddAxisValueChanged("X", RecordAxis("X"));
  struct Case {
    float value;
    bool heard;
  };
  // The cases build on each other, since a new value is compared with what the axis holds. From
  // rest, 0.5 is heard and its repeat is not; 0.5000002 is a different float but too close to
  // count. 0.5006 is about 0.0006 away and is heard, and so is the drop to 1e-45. The last step,
  // from 1e-45 to 0, is a real difference yet far too small to be heard.
  for (const Case& c : std::vector<Case>{{0.5f, true},
                                         {0.5f, false},
                                         {0.5000002f, false},
                                         {0.5006f, true},
                                         {1e-45f, true},
                                         {0, false}}) {
    const std::size_t before = calls.size();
    input->SetAxis("X", c.value);
    EXPECT_EQ(calls.size() > before, c.heard) << c.value;
  }
  struct Raw {
    float value;
    float sign;
  };
  // GetAxisRaw reduces the value to its sign, however small: -0.0001 gives -1. GetAxis returns the
  // value exactly as it was set, hence the comparison without a tolerance.
  for (const Raw& r : std::vector<Raw>{{0.3f, 1}, {-0.0001f, -1}, {0, 0}}) {
    input->SetAxis("R", r.value);
    EXPECT_EQ(input->GetAxisRaw("R"), r.sign) << r.value;
    EXPECT_EQ(input->GetAxis("R"), r.value);
  }
}

// Axes first, then buttons, each in the order they were registered.
TEST_F(VirtualInputTest, ResetAllZeroesTheAxesThenReleasesTheButtonsInRegistrationOrder) {
  input->ResetAll();  // the device's own names start at rest
  // Registration order here is B1, A2, B2, A1, while the presses and axis values below come in
  // another order. The expected log can thus come neither from sorting the names nor from the
  // order of use.
  input->AddButtonCanceled("B1", Record("up"));
  input->AddAxisValueChanged("A2", RecordAxis("A2"));
  input->AddButtonCanceled("B2", Record("up"));
  input->AddAxisValueChanged("A1", RecordAxis("A1"));
  input->SetButtonDown("B2");
  input->SetButtonDown("B1");
  input->SetAxis("A1", 0.5f);
  input->SetAxis("A2", -1);
  // Setting the axes has already logged "A1=0.500000" and "A2=-1.000000"; clearing leaves just
  // what the reset adds.
  calls.clear();
  input->ResetAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"A2=0.000000", "A1=0.000000", "up B1", "up B2"}));
  calls.clear();
  // With everything at rest a second reset changes no value and releases nothing, so no listener
  // runs.
  input->ResetAll();
  EXPECT_TRUE(calls.empty());
}

// A call runs its listeners as they stood when it began.
TEST_F(VirtualInputTest, ListenersAddedOrRemovedDuringACallTakeEffectAfterIt) {
  ButtonCallback second = Record("second");
  ButtonCallback third = Record("third");
  // The lambda runs on both presses. On the second one `second` is already gone, and `third` is
  // added once more, but that call logs it once because its list was fixed before the addition.
  input->AddButtonPerformed("Go", ButtonCallback([&](const std::string&) {
                              calls.push_back("first");
                              input->RemoveButtonPerformed("Go", second);
                              input->AddButtonPerformed("Go", third);
                            }));
  input->AddButtonPerformed("Go", second);
  input->SetButtonDown("Go");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second Go"}));
  calls.clear();
  // The release is needed between the presses, since a button still held would not perform again.
  input->SetButtonUp("Go");
  input->SetButtonDown("Go");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third Go"}));

  // The same callback twice is held twice; a removal takes the latest one only.
  calls.clear();
  ButtonCallback twice = Record("twice");
  input->AddButtonStarted("Dup", twice);
  input->AddButtonStarted("Dup", twice);
  input->SetButtonStart("Dup");
  EXPECT_EQ(calls.size(), 2u);
  input->RemoveButtonStarted("Dup", twice);
  // A start needs no release in between, so the count goes from 2 to 3: one copy of the callback
  // is left.
  input->SetButtonStart("Dup");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(VirtualInputTest, RegistrationKeepsEntriesAndRemovalsNeverRegister) {
  input->AddButtonPerformed("Keep", Record("down"));
  input->RegisterVirtualButton("Keep");
  input->SetButtonDown("Keep");
  EXPECT_EQ(calls.size(), 1u) << "registering an existing name keeps its listeners";
  // Unregistering discards the held state together with the listener. The query below creates the
  // name anew, so the next press finds no listener and the count stays at 1.
  input->UnRegisterVirtualButton("Keep");
  EXPECT_FALSE(input->GetButton("Keep")) << "asked again: a fresh entry";
  input->SetButtonDown("Keep");
  EXPECT_EQ(calls.size(), 1u);

  // Adding a listener registers its name, but removing one from an unknown name must not create an
  // entry.
  input->RemoveButtonCanceled("Never", Record("x"));
  input->RemoveAxisValueChanged("NeverAxis", RecordAxis("x"));
  EXPECT_FALSE(input->IsExistVirtualButton("Never"));
  EXPECT_FALSE(input->IsExistVirtualAxis("NeverAxis"));

  input->AddAxisValueChanged("Cleared", RecordAxis("Cleared"));
  input->ClearAllAction();
  input->SetAxis("Cleared", 1);
  EXPECT_EQ(input->GetAxis("Cleared"), 1.0f) << "values stay, listeners go";
  EXPECT_EQ(calls.size(), 1u);
}

// A listener may unregister the very name it is called for.
TEST_F(VirtualInputTest, AListenerUnregisteringItsOwnButtonIsSafe) {
  // The name is read again after the entry is gone, so the string handed to a listener must not
  // depend on that entry. The call then still reaches the second listener and does not bring the
  // name back.
  input->AddButtonPerformed("Self", ButtonCallback([&](const std::string& name) {
                              input->UnRegisterVirtualButton(name);
                              calls.push_back("gone " + name);
                            }));
  input->AddButtonPerformed("Self", Record("still"));
  input->SetButtonDown("Self");
  EXPECT_EQ(calls, (std::vector<std::string>{"gone Self", "still Self"}));
  EXPECT_FALSE(input->IsExistVirtualButton("Self"));
}

TEST_F(VirtualInputTest, TheFacadeKeepsOneModule) {
  EXPECT_EQ(FCorvid::Input(), input);
  EXPECT_EQ(InputManager::Instance(), input);
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

}  // namespace
}  // namespace CorvidFramework
