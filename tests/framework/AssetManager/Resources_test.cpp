/*
 * Covers ResourcesManager, which keeps one loader per resource path and answers repeated requests
 * from it. A path goes from unknown, with progress -1, through loading to finished, possibly with
 * a null object, and later calls depend on that state. Callback loads wait for a frame step unless
 * the loader is finished, in which case they answer within the call. Unloading drops the loader
 * and hands the object back to the engine's store, so tests hold a Ref to see whether the object
 * is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/AssetManager/ResourcesManager/ResourcesManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace {

using alder::Object;
using alder::SceneObject;
using alder::TextAsset;
using alder::TypeRegistry;
using CorvidFramework::Core::ModuleCenter;
using CorvidFramework::Core::ResourcesManager;
using Callback = ResourcesManager::OnAssetObject<Object>;

class ResourcesTest : public CorvidFramework::test::AssetSandboxTest {
 protected:
  // The files are written before the module is created, and each test starts with no loaders.
  void SetUp() override {
    AssetSandboxTest::SetUp();
    WriteResource("Story/Intro.txt", "hello");
    WriteResource("Story/Outro.txt", "bye");
    WriteResource("Hero.template.json", TemplateJson("Hero"));
    resources = ModuleCenter::CreateModule<ResourcesManager>();
    ASSERT_NE(resources, nullptr);
  }

  // Records what each callback got, in call order.
  Callback Record(std::string label) {
    // The label is captured by value because the callback may run frames after Record has
    // returned.
    return Callback([this, label](Object* obj) {
      calls.push_back(label);
      got.push_back(obj);
    });
  }

  ResourcesManager* resources = nullptr;
  // calls and got grow together, so the same index in both belongs to the same callback.
  std::vector<std::string> calls;
  std::vector<Object*> got;
};

TEST_F(ResourcesTest, CallbackLoadsShareOneRequestAndRunOnceEach) {
  resources->LoadAsync("Story/Intro", Record("first"));
  resources->LoadAsync("Story/Intro", Record("second"));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(resources->IsLoadFinished("Story/Intro"));
  EXPECT_FALSE(resources->IsLoadFinished());
  EXPECT_FLOAT_EQ(resources->GetLoadProgress("Story/Intro"), 0.0f);
  // The lookup gives null while the request is in flight, just as for an unknown path;
  // IsLoadFinished and GetLoadProgress tell the two apart.
  EXPECT_EQ(resources->GetResouceObject("Story/Intro"), nullptr) << "not finished yet";

  // One step finishes the shared request, and both callbacks get the same object in the order they
  // were added.
  Step();
  ASSERT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(static_cast<TextAsset*>(got[0])->text(), "hello");
  EXPECT_FLOAT_EQ(resources->GetLoadProgress("Story/Intro"), 1.0f);

  // Finished: within the call, no new request.
  resources->LoadAsync("Story/Intro", Record("third"));
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(resources->GetResouceObject<TextAsset>("Story/Intro"), got[0]);
  // A further step must not run the third callback again; it was already answered inside its call.
  Step();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ResourcesTest, TypeRulesOfTheThreeForms) {
  Object* hero = resources->Load("Hero");
  ASSERT_NE(hero, nullptr);
  // A template file loads as a SceneObject, so asking for it as a TextAsset is the type mismatch
  // used below.
  ASSERT_EQ(hero->GetType().Id(), std::type_index(typeid(SceneObject)));

  resources->LoadAsync("Hero", Record("untyped"));
  resources->LoadAsync("Hero", &TypeRegistry::Get<SceneObject>(), Record("as scene object"));
  resources->LoadAsync("Hero", &TypeRegistry::Get<TextAsset>(), Record("as text"));
  resources->LoadAsync<TextAsset>(
      "Hero", ResourcesManager::OnAssetObject<TextAsset>([this](TextAsset* text) {
        calls.push_back("typed text");
        got.push_back(text);
      }));
  // Each call is answered at once because Hero is already loaded. A mismatched type gives a null
  // answer, not a missing one.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"untyped", "as scene object", "as text", "typed text"}));
  EXPECT_EQ(got, (std::vector<Object*>{hero, hero, nullptr, nullptr}));

  // The blocking form with a type answers a finished loader without a type test; the lookup
  // tests the type.
  EXPECT_EQ(resources->Load("Hero", &TypeRegistry::Get<TextAsset>()), hero);
  EXPECT_EQ(resources->Load<TextAsset>("Hero"), nullptr);
  EXPECT_EQ(resources->GetResouceObject<TextAsset>("Hero"), nullptr);
  // A base type is accepted: the SceneObject is also an Object.
  EXPECT_EQ(resources->GetResouceObject("Hero", &TypeRegistry::Get<Object>()), hero);
}

TEST_F(ResourcesTest, MissingPathFinishesEmptyAndIsNotAskedAgain) {
  EXPECT_EQ(resources->Load("Story/Missing"), nullptr);
  EXPECT_TRUE(resources->IsLoadFinished("Story/Missing"));
  // The file exists now, but the finished loader for this path keeps its null result, so the
  // resource is not looked for again.
  WriteResource("Story/Missing.txt", "late");
  EXPECT_EQ(resources->Load("Story/Missing"), nullptr);
  resources->LoadAsync("Story/Missing", Record("at once"));
  EXPECT_EQ(got, std::vector<Object*>{nullptr});

  // A path without a loader takes the normal way: the request needs a step, then the callback gets
  // null and the path counts as finished.
  resources->LoadAsync("Nowhere", Record("later"));
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"at once", "later"}));
  EXPECT_EQ(got[1], nullptr);
  EXPECT_TRUE(resources->IsLoadFinished("Nowhere"));
}

TEST_F(ResourcesTest, UnloadOnlyWithTheFlag) {
  // The Ref doesn't keep the object alive; it turns false once the object is unloaded, which the
  // test relies on.
  alder::Ref<Object> intro = resources->Load("Story/Intro");
  ASSERT_TRUE(intro);

  // With the flag off the call changes nothing: the loader stays and still holds the object.
  resources->Unload("Story/Intro", false);
  EXPECT_EQ(resources->GetResouceObject("Story/Intro"), intro.get());

  // Here the flag is left out, and the default does unload.
  resources->Unload("Story/Intro");
  EXPECT_FALSE(intro) << "handed back to the store";
  EXPECT_EQ(resources->GetLoadProgress("Story/Intro"), -1.0f) << "loader dropped";

  // By object: every path holding it; an object no loader holds goes back to the store.
  alder::Ref<Object> outro = resources->Load("Story/Outro");
  resources->Unload(outro.get());
  EXPECT_FALSE(outro);
  EXPECT_EQ(resources->GetLoadProgress("Story/Outro"), -1.0f);
  // Loaded straight from the engine, so the manager has no loader for it, but Unload by object
  // still frees it.
  alder::Ref<Object> loose = alder::Resources::Load("Story/Intro");
  resources->Unload(loose.get());
  EXPECT_FALSE(loose);
}

TEST_F(ResourcesTest, ClearLeavesTemplatesToTheEngine) {
  alder::Ref<Object> hero = resources->Load("Hero");
  alder::Ref<Object> intro = resources->Load("Story/Intro");
  // Limits the error count below to what Clear itself logs.
  log.Clear();
  resources->Clear();
  EXPECT_TRUE(hero) << "a template is not handed back";
  EXPECT_FALSE(intro);
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
  // With no loaders left the overall progress is -1, yet the overall check says finished, because
  // nothing is pending.
  EXPECT_EQ(resources->GetLoadProgress(), -1.0f);
  EXPECT_TRUE(resources->IsLoadFinished());
}

TEST_F(ResourcesTest, LoadAllRegistersEachObjectUnderTheFolder) {
  const std::vector<Object*> objects = resources->LoadAll("Story");
  // Only the two files under Story count; Hero lies outside the folder.
  ASSERT_EQ(objects.size(), 2u);
  // LoadAll makes a loader per object under folder plus name, so single lookups work without
  // another load.
  Object* intro = resources->GetResouceObject("Story/Intro");
  Object* outro = resources->GetResouceObject("Story/Outro");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(static_cast<TextAsset*>(outro)->text(), "bye");
  EXPECT_FLOAT_EQ(resources->GetLoadProgress(), 1.0f);

  EXPECT_TRUE(resources->LoadAll("Empty").empty());
}

TEST_F(ResourcesTest, ProgressIsTheMeanOfTheLoaders) {
  EXPECT_EQ(resources->GetLoadProgress(), -1.0f);
  EXPECT_TRUE(resources->IsLoadFinished());
  resources->Load("Story/Intro");
  // An empty callback is allowed: the load runs all the same and nobody is told.
  resources->LoadAsync("Story/Outro", Callback());
  // One loader is at 1 and one at 0, so the mean is 0.5.
  EXPECT_FLOAT_EQ(resources->GetLoadProgress(), 0.5f);
  EXPECT_FALSE(resources->IsLoadFinished());
  Step();
  EXPECT_FLOAT_EQ(resources->GetLoadProgress(), 1.0f);
  EXPECT_TRUE(resources->IsLoadFinished());
}

TEST_F(ResourcesTest, RoutineEndsAFrameAfterTheObjectIsStored) {
  auto* host = BindHost();
  alder::Coroutine routine =
      host->StartCoroutine(resources->LoadAsyncCoroutine<TextAsset>("Story/Intro"));
  EXPECT_TRUE(routine.IsRunning());
  EXPECT_FALSE(resources->IsLoadFinished("Story/Intro"));
  // The first step stores the object, the second ends the routine, so code waiting on the routine
  // finds the object in place.
  Step();
  ASSERT_NE(resources->GetResouceObject<TextAsset>("Story/Intro"), nullptr);
  Step();
  EXPECT_FALSE(routine.IsRunning());

  // A loader that has already started ends the routine at once.
  resources->LoadAsync("Story/Outro", Callback());
  // The routine doesn't wait for a load that someone else started: it ends although Story/Outro is
  // still in flight, so its end doesn't prove that the object is there.
  alder::Coroutine second = host->StartCoroutine(resources->LoadAsyncCoroutine("Story/Outro"));
  EXPECT_FALSE(second.IsRunning());
}

// A loader dropped while its request is in flight still answers every callback, once.
TEST_F(ResourcesTest, UnloadWhileLoadingStillCallsBackOnce) {
  resources->LoadAsync("Story/Intro", Record("dropped"));
  // Removes the loader, but the engine's request goes on and completes with the next step.
  resources->Unload("Story/Intro");
  Step();
  EXPECT_EQ(calls, std::vector<std::string>{"dropped"});
  // The late result goes to the callback only; the dropped loader is not brought back.
  EXPECT_EQ(resources->GetResouceObject("Story/Intro"), nullptr);
  Step();
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
