// The mini-map as the bot reads it: the red dots inside the map's square, no more.
#include "bot/MapSense.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Camera.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineTest.h"

namespace {

constexpr int kMapLayer = 20;

class MapSenseTest : public dltest::EngineTest {
 protected:
  // A map camera 18 m above (0, 0, 0) looking down on a 40 x 40 m square, as the level's HUD has it.
  dl::GameObject* BuildMap() {
    dl::GameObject* obj = engine.CreateObject("MiniMapCamera");
    obj->transform().localPosition = {0.0f, 18.0f, 0.0f};
    obj->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    auto* cam = obj->AddComponent<dl::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 20.0f;
    cam->cullingMask = 1u << kMapLayer;
    return obj;
  }
  dl::GameObject* Marker(glm::vec3 at, uint32_t rgb, int layer = kMapLayer) {
    dl::GameObject* holder = engine.CreateObject("Enemy");
    holder->transform().localPosition = at;
    dl::GameObject* m = dl::MakePart(engine, holder, "MiniMapMarker", dl::PrimitiveKind::Sphere, {0, 3.5f, 0},
                                     glm::vec3(2.2f), dl::Material::Colored(dl::Rgb(rgb)));
    m->layer = layer;
    return holder;
  }
};

TEST_F(MapSenseTest, ShowsTheRedDotsInsideTheSquareOnly) {
  BuildMap();
  Marker({0, 0, 0}, 0x30E0FF);                     // the player's own marker: not an enemy
  Marker({5, 0, -12}, 0xFF3030);                   // inside
  Marker({19, 0, 19}, 0xFF3030);                   // inside, near a corner
  Marker({25, 0, 0}, 0xFF3030);                    // beyond the square's side
  Marker({0, 0, -21}, 0xFF3030);                   // beyond its top
  Marker({3, 0, 3}, 0xFF3030, 0);                  // red, but on a layer the map does not draw
  Marker({-4, 0, 6}, 0xFF3030)->SetActive(false);  // an enemy not in the level yet
  engine.Tick(dltest::kStep);

  const std::vector<glm::vec3> dots = bot::MapDots(engine);
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_FLOAT_EQ(dots[0].x + dots[1].x, 24.0f);
  EXPECT_FLOAT_EQ(dots[0].z + dots[1].z, 7.0f);
}

TEST_F(MapSenseTest, NoMapNoDots) {
  Marker({5, 0, -12}, 0xFF3030);
  engine.Tick(dltest::kStep);
  EXPECT_TRUE(bot::MapDots(engine).empty());
  dl::GameObject* map = BuildMap();
  engine.Tick(dltest::kStep);
  EXPECT_EQ(bot::MapDots(engine).size(), 1u);
  map->SetActive(false);
  EXPECT_TRUE(bot::MapDots(engine).empty()) << "a hidden map shows nothing";
}

}  // namespace
