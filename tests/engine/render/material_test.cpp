// Materials: a renderer's own copy on first access, properties by interned id.
#include "engine/render/material.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/texture2d.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using alder::Material;
using alder::Shader;

class MaterialTest : public alder::test::EngineTest {};

TEST_F(MaterialTest, PropertyIdsAreInternedByName) {
  const int glow = Shader::PropertyToID("_Glow");
  EXPECT_NE(glow, 0);
  // Joining the name at run time gives it an address of its own, so the ids match only if names
  // are compared by their characters.
  EXPECT_EQ(Shader::PropertyToID(std::string("_Gl") + "ow"), glow);
  EXPECT_NE(Shader::PropertyToID("_Other"), glow);
  EXPECT_EQ(Shader::PropertyName(glow), "_Glow");

  Material m;
  // These two reads come before the first write: an unset property reports as missing and reads as
  // 0.
  EXPECT_FALSE(m.HasProperty(glow));
  EXPECT_EQ(m.GetFloat(glow), 0.0f);
  m.SetFloat(glow, 2.5f);
  m.SetFloat("_Glow", 3.0f);
  EXPECT_EQ(m.GetFloat(glow), 3.0f) << "the name and the id are one property";
  EXPECT_TRUE(m.HasProperty("_Glow"));
  m.SetColor("_Color", alder::Color::red());
  EXPECT_EQ(m.color(), alder::Color::red()) << "_Color is the main colour";
  EXPECT_TRUE(m.HasProperty("_Color"));
}

TEST_F(MaterialTest, RendererMaterialIsItsOwnCopyFromTheFirstAccess) {
  Material shared("Glass");
  shared.set_color(alder::Color::blue());
  alder::SceneObject* a = alder::SceneObject::CreateWith<alder::SpriteRenderer>("A");
  alder::SceneObject* b = alder::SceneObject::CreateWith<alder::SpriteRenderer>("B");
  auto* ra = a->GetComponent<alder::SpriteRenderer>();
  auto* rb = b->GetComponent<alder::SpriteRenderer>();
  ra->set_sharedMaterial(&shared);
  rb->set_sharedMaterial(&shared);

  // The first access swaps the copy into the renderer, which is why sharedMaterial() returns it
  // too from here on, while the other renderer keeps the original.
  Material* own = ra->material();
  EXPECT_NE(own, &shared);
  EXPECT_EQ(ra->material(), own) << "made once";
  EXPECT_EQ(ra->sharedMaterial(), own);
  EXPECT_EQ(own->name(), "Glass (Instance)");
  EXPECT_EQ(own->color(), alder::Color::blue());
  own->set_color(alder::Color::red());
  EXPECT_EQ(shared.color(), alder::Color::blue()) << "the shared material is untouched";
  EXPECT_EQ(rb->sharedMaterial(), &shared);

  // The clone is taken after the copy was painted red, so a blue result would mean it had gone
  // back to the original material.
  alder::SceneObject* clone = alder::Instantiate(*a);
  Material* cloned = clone->GetComponent<alder::SpriteRenderer>()->sharedMaterial();
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, own) << "a clone copies the own material";
  EXPECT_EQ(cloned->color(), alder::Color::red());

  // With no material assigned, the copy is made from the default one and takes its name plus the
  // suffix.
  alder::SceneObject* fresh = alder::SceneObject::CreateWith<alder::SpriteRenderer>("C");
  EXPECT_EQ(fresh->GetComponent<alder::SpriteRenderer>()->material()->name(), "Default (Instance)");
}

TEST_F(MaterialTest, TexturePropertiesAreHeldWeaklyAndCopiedWithTheMaterial) {
  Material m;
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_FALSE(m.HasProperty("_MainTex"));
  // Held by a unique_ptr so that the test can destroy this texture midway, while the second one
  // lives to the end.
  auto owned = std::make_unique<alder::Texture2D>(2, 2);
  alder::Texture2D* first = owned.get();
  alder::Texture2D second(2, 2);
  m.SetTexture("_MainTex", first);
  m.SetTexture(Shader::PropertyToID("_MainTex"), &second);
  EXPECT_EQ(m.GetTexture("_MainTex"), &second) << "the name and the id are one property";
  m.SetTexture("_Detail", first);
  EXPECT_TRUE(m.HasProperty("_Detail"));

  // Copied while both textures are alive, so the copy holds references of its own that must also
  // notice the destruction below.
  Material copy(m);
  EXPECT_EQ(copy.GetTexture("_Detail"), first);
  // The raw pointer dangles from here on, so the later checks compare with nullptr and never with
  // it.
  owned.reset();
  EXPECT_EQ(m.GetTexture("_Detail"), nullptr) << "a destroyed texture reads as none";
  EXPECT_EQ(copy.GetTexture("_Detail"), nullptr);
  EXPECT_EQ(copy.GetTexture("_MainTex"), &second);
}

}  // namespace
