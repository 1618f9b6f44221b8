// TilemapRenderer quads: sprites placed on cell centres in the map's colour, one item per run
// of tiles sharing a texture.
#include "engine/render/tilemap_renderer.hpp"

#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/tilemap.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

using test::Build;
using test::ItemVertices;
using test::MakeSprite;
using test::MakeTexture;

class TilemapRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    atlas = MakeTexture(64, 32);
    other = MakeTexture(16, 16);
    // 32 px tiles at 32 px per unit: one unit, like the cells.
    grass = MakeSprite(atlas.get(), {0, 0, 32, 32}, {0.5f, 0.5f}, 32);
    stone = MakeSprite(atlas.get(), {32, 0, 32, 32}, {0.5f, 0.5f}, 32);
    lone = MakeSprite(other.get(), {0, 0, 16, 16}, {0.5f, 0.5f}, 32);
    SceneObject* o = SceneObject::CreateWith<Tilemap, TilemapRenderer>("map");
    map = o->GetComponent<Tilemap>();
    renderer = o->GetComponent<TilemapRenderer>();
  }
  std::unique_ptr<Texture2D> atlas, other;
  std::unique_ptr<Sprite> grass, stone, lone;
  Tilemap* map = nullptr;
  TilemapRenderer* renderer = nullptr;
  DrawList list;
};

TEST_F(TilemapRendererTest, TilesSitOnTheirCellsInTheMapsColour) {
  map->SetTile({0, 0}, grass.get());
  map->SetTile({2, 0}, stone.get());
  map->SetTile({-1, 3}, grass.get());
  map->set_color(Color(0.5f, 0.6f, 0.7f, 0.8f));
  map->transform()->set_position({10, 20, 0});
  Build(*renderer, list);
  ASSERT_EQ(list.items().size(), 1u);  // one texture: one item
  EXPECT_EQ(list.items()[0].texture, static_cast<const Texture*>(atlas.get()));
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 12u);
  // Rows bottom up, then left to right.
  const Vector2 lowerLeft[] = {{10, 20}, {12, 20}, {9, 23}};
  const Vector2 uvMin[] = {{0, 0}, {0.5f, 0}, {0, 0}};
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    EXPECT_VEC2_NEAR(v[4 * t].position, lowerLeft[t].x, lowerLeft[t].y, 1e-5f);
    EXPECT_VEC2_NEAR(v[4 * t + 2].position, lowerLeft[t].x + 1, lowerLeft[t].y + 1, 1e-5f);
    EXPECT_EQ(v[4 * t].uv, uvMin[t]);
    EXPECT_EQ(v[4 * t + 2].uv, uvMin[t] + Vector2(0.5f, 1));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[4 * t + i].color, Color(0.5f, 0.6f, 0.7f, 0.8f));
  }
  const Bounds b = renderer->bounds();
  EXPECT_EQ(b.min(), Vector3(9, 20, 0));
  EXPECT_EQ(b.max(), Vector3(13, 24, 0));
}

TEST_F(TilemapRendererTest, CellSizeAndTransformPlaceTheSpriteCentres) {
  map->set_cellSize({2, 0.5f});
  map->SetTile({1, 1}, lone.get());  // half a unit square
  map->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
  Build(*renderer, list);
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 4u);
  // The centre (3, 0.75) turned a quarter left is (-0.75, 3).
  EXPECT_VEC2_NEAR((v[0].position + v[2].position) * 0.5f, -0.75f, 3.0f, 1e-5f);
  EXPECT_VEC2_NEAR(v[0].position, -0.5f, 2.75f, 1e-5f);
}

TEST_F(TilemapRendererTest, EachRunOfOneTextureIsItsOwnItem) {
  map->SetTile({0, 0}, grass.get());
  map->SetTile({1, 0}, lone.get());
  map->SetTile({2, 0}, lone.get());
  map->SetTile({3, 0}, stone.get());
  Build(*renderer, list);
  ASSERT_EQ(list.items().size(), 3u);
  const unsigned counts[] = {4, 8, 4};
  const Texture* textures[] = {static_cast<const Texture*>(atlas.get()),
                               static_cast<const Texture*>(other.get()),
                               static_cast<const Texture*>(atlas.get())};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.items()[i].vertexCount, counts[i]);
    EXPECT_EQ(list.items()[i].indexCount, counts[i] / 4 * 6);
    EXPECT_EQ(list.items()[i].texture, textures[i]);
  }
  map->ClearAllTiles();
  Build(*renderer, list);
  EXPECT_TRUE(list.items().empty());
}

}  // namespace
}  // namespace alder
