// TilemapRenderer quads: sprites placed on cell centres in the map's colour, a quad per tile.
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

// Gives each test an empty map, three sprites over two textures and a draw list to build into, so
// a test only places tiles and inspects the quads.
class TilemapRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    atlas = MakeTexture(64, 32);
    other = MakeTexture(16, 16);
    // 32 px tiles at 32 px per unit: one unit, like the cells.
    grass = MakeSprite(atlas.get(), {0, 0, 32, 32}, {0.5f, 0.5f}, 32);
    stone = MakeSprite(atlas.get(), {32, 0, 32, 32}, {0.5f, 0.5f}, 32);
    // 16 px at 32 per unit is half a unit, smaller than a cell, which shows whether a sprite is
    // centred or stretched.
    lone = MakeSprite(other.get(), {0, 0, 16, 16}, {0.5f, 0.5f}, 32);
    SceneObject* o = SceneObject::CreateWith<Tilemap, TilemapRenderer>("map");
    map = o->GetComponent<Tilemap>();
    renderer = o->GetComponent<TilemapRenderer>();
  }
  // Declared before the sprites, so destroyed after them: the sprites are made from raw pointers
  // to these textures.
  std::unique_ptr<Texture2D> atlas, other;
  std::unique_ptr<Sprite> grass, stone, lone;
  Tilemap* map = nullptr;
  TilemapRenderer* renderer = nullptr;
  DrawList list;
};

TEST_F(TilemapRendererTest, TilesSitOnTheirCellsInTheMapsColour) {
  map->SetTile({0, 0}, grass.get());
  map->SetTile({2, 0}, stone.get());
  map->SetTile({-1, 3}, lone.get());
  map->set_color(Color(0.5f, 0.6f, 0.7f, 0.8f));
  map->transform()->set_position({10, 20, 0});
  Build(*renderer, list);
  ASSERT_EQ(list.items().size(), 3u);  // a quad a tile, rows bottom up, then left to right
  // The third tile's cell (-1, 3) has its centre at (-0.5, 3.5), or (9.5, 23.5) with the map's
  // position. Taking off half of its 0.5 size gives (9.25, 23.25).
  const Vector2 lowerLeft[] = {{10, 20}, {12, 20}, {9.25f, 23.25f}};
  const float sizes[] = {1, 1, 0.5f};
  // Stone starts at pixel 32 of 64, so its u runs from 0.5 to 1.
  const Vector2 uvMin[] = {{0, 0}, {0.5f, 0}, {0, 0}};
  const Vector2 uvSize[] = {{0.5f, 1}, {0.5f, 1}, {1, 1}};
  const Texture* textures[] = {atlas.get(), atlas.get(), other.get()};
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    const DrawItem& item = list.items()[t];
    EXPECT_EQ(item.texture, textures[t]);
    EXPECT_EQ(item.key.sortingOrder, 0);
    const auto v = ItemVertices(list, t);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(item.indexCount, 6u);
    EXPECT_VEC2_NEAR(v[0].position, lowerLeft[t].x, lowerLeft[t].y, 1e-5f);
    // Vertex 2 is the corner diagonally opposite vertex 0, so these two fix the whole quad.
    EXPECT_VEC2_NEAR(v[2].position, lowerLeft[t].x + sizes[t], lowerLeft[t].y + sizes[t], 1e-5f);
    EXPECT_EQ(v[0].uv, uvMin[t]);
    EXPECT_EQ(v[2].uv, uvMin[t] + uvSize[t]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].color, Color(0.5f, 0.6f, 0.7f, 0.8f));
  }
  const Bounds b = renderer->bounds();
  // Bounds cover whole cells, not sprite edges: columns -1 to 2 and rows 0 to 3 give x 9 to 13 and
  // y 20 to 24, although the small sprite begins at 9.25 and ends at 23.75.
  EXPECT_EQ(b.min(), Vector3(9, 20, 0));
  EXPECT_EQ(b.max(), Vector3(13, 24, 0));
  map->ClearAllTiles();
  // The same list is built again, so leftovers from the first build would show here.
  Build(*renderer, list);
  EXPECT_TRUE(list.items().empty());
}

TEST_F(TilemapRendererTest, CellSizeAndTransformPlaceTheSpriteCentres) {
  // The cell size moves the centre to (1.5 * 2, 1.5 * 0.5) = (3, 0.75) but does not stretch the
  // sprite.
  map->set_cellSize({2, 0.5f});
  map->SetTile({1, 1}, lone.get());  // half a unit square
  map->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
  Build(*renderer, list);
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 4u);
  // The centre (3, 0.75) turned a quarter left is (-0.75, 3).
  EXPECT_VEC2_NEAR((v[0].position + v[2].position) * 0.5f, -0.75f, 3.0f, 1e-5f);
  // Before the turn the lower left corner is (2.75, 0.5). A quarter turn left maps (x, y) to (-y,
  // x), giving (-0.5, 2.75), so vertex 0 turns with the map and is no longer the lower left on
  // screen.
  EXPECT_VEC2_NEAR(v[0].position, -0.5f, 2.75f, 1e-5f);
}

}  // namespace
}  // namespace alder
