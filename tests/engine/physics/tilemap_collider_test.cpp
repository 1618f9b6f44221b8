// The tilemap collider: tiles merged into few rectangles that cover exactly the tiles, rebuilt
// when the tilemap changes.
#include <set>
#include <utility>

#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/tilemap.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace alder::test {
namespace {

class TilemapColliderTest : public PhysicsTest {
 protected:
  Sprite tile;
  // Rows from the top, '#' a tile; row 0 of the picture is the highest y.
  static void Paint(Tilemap& map, const std::vector<std::string>& rows, Sprite* sprite) {
    map.ClearAllTiles();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t x = 0; x < rows[r].size(); ++x)
        if (rows[r][x] == '#')
          map.SetTile({static_cast<int>(x), static_cast<int>(rows.size() - 1 - r)}, sprite);
  }
  // Every cell centre (and a point just inside each corner) is covered iff it holds a tile.
  static void ExpectExactCover(const Tilemap& map, const Collider2D& c, int width, int height) {
    const Vector2 cell = map.cellSize();
    const Vector3 origin = map.transform()->position();
    for (int y = -1; y <= height; ++y) {
      for (int x = -1; x <= width; ++x) {
        const bool tile = map.HasTile({x, y});
        for (Vector2 f : {Vector2(0.5f, 0.5f), Vector2(0.05f, 0.05f), Vector2(0.95f, 0.95f)}) {
          const Vector2 p(origin.x + (x + f.x) * cell.x, origin.y + (y + f.y) * cell.y);
          EXPECT_EQ(c.OverlapPoint(p), tile) << "cell " << x << "," << y;
        }
      }
    }
  }
};

TEST_F(TilemapColliderTest, TilesMergeIntoFewRectanglesThatCoverThemExactly) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int shapes;
  };
  const Case cases[] = {
      {"one row", {"########"}, 1},
      {"solid block", {"####", "####", "####"}, 1},
      {"two separate runs", {"##..##"}, 2},
      {"an L: a strip on a block", {"#...", "####"}, 2},
      {"a gap splits the column", {"##", "..", "##"}, 2},
      {"a U", {"#..#", "#..#", "####"}, 3},
      {"checkerboard", {"#.#", ".#.", "#.#"}, 5},
      {"empty", {"...."}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Reset();
    SceneObject* o = Object("level", {-3.0f, 2.0f});
    auto* map = o->AddComponent<Tilemap>();
    map->set_cellSize({0.5f, 0.25f});
    Paint(*map, k.rows, &tile);
    auto* c = o->AddComponent<TilemapCollider2D>();
    EXPECT_EQ(c->shapeCount(), k.shapes);
    ExpectExactCover(*map, *c, static_cast<int>(k.rows[0].size()), static_cast<int>(k.rows.size()));
  }
}

TEST_F(TilemapColliderTest, ChangesRebuildBeforeTheNextStep) {
  SceneObject* o = Object("level", {0.0f, 0.0f});
  auto* map = o->AddComponent<Tilemap>();
  Paint(*map, {"##########"}, &tile);
  auto* c = o->AddComponent<TilemapCollider2D>();
  SceneObject* ball = Ball("ball", {2.5f, 2.0f}, 0.4f);
  StepPhysics(60);
  EXPECT_NEAR(ball->transform()->position().y, 1.4f, 0.02f);  // on the row's top (y = 1)

  // Dig out the cell under the ball: two strips now, and the ball falls through.
  map->SetTile({2, 0}, nullptr);
  EXPECT_EQ(c->shapeCount(), 1);  // not yet: the step rebuilds
  StepPhysics();
  EXPECT_EQ(c->shapeCount(), 2);
  ExpectExactCover(*map, *c, 10, 1);
  StepPhysics(60);
  EXPECT_LT(ball->transform()->position().y, -1.0f);

  map->set_cellSize({2.0f, 2.0f});
  StepPhysics();
  EXPECT_TRUE(c->OverlapPoint({19.0f, 1.0f}));
  // The tilemap goes: no shapes are left.
  DestroyImmediate(map);
  StepPhysics();
  EXPECT_EQ(c->shapeCount(), 0);
}

}  // namespace
}  // namespace alder::test
