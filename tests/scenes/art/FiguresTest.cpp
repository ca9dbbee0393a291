// The game's figures and weapons: the pivots their motions turn and the muzzles shots leave from.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "scenes/art/Figures.h"

namespace art {
namespace {

using namespace dl;

class RenderModel : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  Engine e;
};

TEST_F(RenderModel, FiguresHaveTheLimbPivotsAnimationTurns) {
  GameObject* z = BuildFigure(e, FigureLook::Zombie(2), nullptr, "Zombie");
  for (const char* name : {"Hips", "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"})
    EXPECT_NE(z->FindChild(name), nullptr) << name;
  // Turning an arm pivot swings the hand about the shoulder.
  GameObject* arm = z->FindChild("RightArm");
  GameObject* hand = arm->FindChild("Hand");
  const glm::vec3 shoulder = arm->transform().position();
  const glm::vec3 before = hand->transform().position();
  arm->transform().localRotation =
      glm::quat(glm::radians(glm::vec3(-90, 0, 0))) * arm->transform().localRotation;
  const glm::vec3 after = hand->transform().position();
  EXPECT_GT(glm::distance(before, after), 0.3f);
  EXPECT_NEAR(glm::distance(shoulder, before), glm::distance(shoulder, after), 1e-3f);
  // Every weapon has a muzzle ahead of its grip, and its name leads back to it.
  for (int k = 0; k < kWeaponKindCount; ++k) {
    const auto kind = static_cast<WeaponKind>(k);
    EXPECT_EQ(WeaponKindNamed(WeaponKindName(kind)), kind);
    GameObject* w = BuildWeapon(e, kind);
    GameObject* muzzle = w->FindChild("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_GT(muzzle->transform().localPosition.z, 0.1f);
    EXPECT_GT(w->GetComponentsInChildren<MeshRenderer>().size(), 2u);
  }
  EXPECT_FALSE(WeaponKindNamed("laser"));
  e.Tick(1.0f / 60);
  EXPECT_GT(e.GetSystem<RenderWorld>().meshes().size(), 30u);
}

// Each decor kind a level may name is one row: found by its name (no row hides another), built
// as visible parts under a root of its own name.
TEST_F(RenderModel, EveryPropShapeIsFoundByItsNameAndBuildsItsParts) {
  std::set<std::string_view> names;
  for (const PropShape& shape : PropShapes()) {
    SCOPED_TRACE(std::string(shape.name));
    EXPECT_TRUE(names.insert(shape.name).second) << "two rows share a name";
    EXPECT_EQ(FindPropShape(shape.name), &shape);
    GameObject* piece = BuildProp(e, shape, {3, 0, 4}, 90);
    EXPECT_EQ(piece->name(), shape.objectName);
    EXPECT_GE(piece->GetComponentsInChildren<MeshRenderer>().size(), 1u);
    EXPECT_TRUE(shape.footprint == glm::vec3(0.0f) ||
                (shape.footprint.x > 0 && shape.footprint.y > 0 && shape.footprint.z > 0));
  }
  EXPECT_EQ(FindPropShape("dragon"), nullptr);
}

}  // namespace
}  // namespace art
