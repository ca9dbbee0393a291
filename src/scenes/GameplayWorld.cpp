/*
 * Turns a parsed level into scene objects and, separately, into navigation geometry.
 * BuildLevelWorld passes the same level and root to one builder per kind of content; Block makes a
 * mesh that can carry a collider, Solid makes a collider alone, and decor attaches its own.
 * BuildAtmosphere adds the render settings and key light outside that root. LevelNavGeometry reads
 * the level data again instead of the built objects, so a change to what is solid, or how large it
 * is, has to be made in both paths.
 */
#include "scenes/GameplayWorld.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "level/LightBehaviorAuto.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/LevelArt.h"
#include "scenes/art/Figures.h"

namespace gameplay {
namespace {

using leveldata::Box;
using leveldata::Level;
using K = dl::PrimitiveKind;

constexpr float kBoundaryHeight = 4.0f;

glm::quat Yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

dl::Material Textured(glm::vec4 colour, std::shared_ptr<dl::Texture> tex, glm::vec2 repeats,
                      float smooth = 0.1f) {
  dl::Material m = dl::Material::Colored(colour, smooth);
  m.mainTexture = std::move(tex);
  m.textureScale = repeats;
  return m;
}

// A visible solid block: one box mesh scaled to size, with a collider of the same size.
dl::GameObject* Block(dl::Engine& e, dl::GameObject* parent, const std::string& name, const Box& b,
                      const dl::Material& mat, bool solid = true) {
  dl::GameObject* obj = e.CreateObject(name, parent);
  // Level data gives the middle of a box's base, while the mesh is placed by its centre, hence the
  // lift by half the height: a box 3 m tall at y 0 is centred at y 1.5.
  obj->transform().localPosition = b.position + glm::vec3(0.0f, b.size.y * 0.5f, 0.0f);
  obj->transform().localRotation = Yaw(b.yaw);
  obj->transform().localScale = b.size;
  obj->AddComponent<dl::MeshRenderer>(K::Box, mat);
  // The collider's own size is left alone because the object's scale already carries b.size. Solid
  // does the reverse: it keeps the scale and sets the collider's size.
  if (solid) obj->AddComponent<dl::BoxCollider>();
  return obj;
}

// A collider with no mesh (the boundary, the ground's slab, decor footprints).
void Solid(dl::Engine& e, dl::GameObject* parent, const std::string& name, glm::vec3 centre, glm::vec3 size,
           float yaw = 0.0f) {
  dl::GameObject* obj = e.CreateObject(name, parent);
  obj->transform().localPosition = centre;
  obj->transform().localRotation = Yaw(yaw);
  obj->AddComponent<dl::BoxCollider>()->size = size;
}

void BuildGround(dl::Engine& e, const Level& l, dl::GameObject* root) {
  dl::GameObject* ground = e.CreateObject("Ground", root);
  ground->transform().localScale = {l.groundSize.x, 1.0f, l.groundSize.y};
  // One repeat of the noise covers 6 m, so a 120 m side shows 20 repeats whatever the level's
  // size.
  ground->AddComponent<dl::MeshRenderer>(
      K::Plane, Textured(l.groundColor, levelart::GroundNoise(), l.groundSize / 6.0f, 0.05f));
  // The slab is 1 m thick and centred at -0.5, which puts its top face exactly at y 0. The extra 2
  // m carry it 1 m past each edge, under the full thickness of the boundary walls.
  Solid(e, root, "GroundSlab", {0.0f, -0.5f, 0.0f}, {l.groundSize.x + 2.0f, 1.0f, l.groundSize.y + 2.0f});
  // The edge of the playable area: invisible walls just inside the fog.
  const float hx = l.groundSize.x * 0.5f, hz = l.groundSize.y * 0.5f, h = kBoundaryHeight;
  // Each wall is 1 m thick with its centre half a metre outside the edge, so its inner face lies
  // on the edge: ground 100 m deep gives a wall from z 50 to 51. The extra 2 m of length close the
  // corners.
  Solid(e, root, "BoundaryNorth", {0, h * 0.5f, hz + 0.5f}, {l.groundSize.x + 2, h, 1});
  Solid(e, root, "BoundarySouth", {0, h * 0.5f, -hz - 0.5f}, {l.groundSize.x + 2, h, 1});
  Solid(e, root, "BoundaryEast", {hx + 0.5f, h * 0.5f, 0}, {1, h, l.groundSize.y + 2});
  Solid(e, root, "BoundaryWest", {-hx - 0.5f, h * 0.5f, 0}, {1, h, l.groundSize.y + 2});
}

void BuildStreets(dl::Engine& e, const Level& l, dl::GameObject* root) {
  int n = 0;
  for (const leveldata::Strip& s : l.streets) {
    dl::GameObject* strip = e.CreateObject("Street " + std::to_string(++n), root);
    // Streets are stacked in four layers 1 cm apart so that crossing strips don't flicker against
    // each other. The counter was already raised for the name, so streets 1 to 4 lie at 0.02,
    // 0.03, 0.04 and 0.01; streets four apart in the list share a height.
    strip->transform().localPosition = {s.center.x, 0.01f * static_cast<float>(n % 4 + 1), s.center.y};
    strip->transform().localRotation = Yaw(s.yaw);
    strip->transform().localScale = {s.size.x, 1.0f, s.size.y};
    strip
        ->AddComponent<dl::MeshRenderer>(K::Plane, Textured(s.color, levelart::Paving(), s.size / 4.0f, 0.2f))
        ->castShadows = false;
    if (!s.markings) continue;
    // Dashes down the long axis, 2 m painted and 3 m bare.
    const bool alongZ = s.size.y >= s.size.x;
    const float length = alongZ ? s.size.y : s.size.x;
    // t is the centre of a dash, in metres from the middle of the street. A 20 m street gets
    // dashes at -8.5, -3.5, 1.5 and 6.5; the upper limit keeps the last one from running past the
    // end. A street of 2.5 m or less gets none.
    for (float t = -length * 0.5f + 1.5f; t < length * 0.5f - 1.0f; t += 5.0f) {
      dl::GameObject* dash = e.CreateObject("Marking", strip);
      // The dash is a child of the scaled strip, so metres along the street are divided by the
      // strip's size to cancel that scale. The strip's y scale is 1, so the 5 mm lift needs no
      // division.
      dash->transform().localPosition =
          alongZ ? glm::vec3(0, 0.005f, t / s.size.y) : glm::vec3(t / s.size.x, 0.005f, 0);
      dash->transform().localScale = alongZ ? glm::vec3(0.15f / s.size.x, 1, 2.0f / s.size.y)
                                            : glm::vec3(2.0f / s.size.x, 1, 0.15f / s.size.y);
      dash->AddComponent<dl::MeshRenderer>(K::Plane, dl::Material::Colored(dl::Rgb(0xD8C878), 0.3f))
          ->castShadows = false;
    }
  }
}

void BuildBuildings(dl::Engine& e, const Level& l, dl::GameObject* root) {
  int n = 0;
  for (const Box& b : l.buildings) {
    const std::string name = "Building " + std::to_string(++n);
    const float tile = levelart::FacadeTile(b.look);
    auto facade = levelart::Facade(b.look);
    // One repeat count serves all the walls, taken from the longer side: a box 12 m wide, 6 m deep
    // and 8 m high with a 4 m tile gets 3 by 2. The shorter walls show the same 3 repeats,
    // squeezed.
    const glm::vec2 repeats =
        facade ? glm::vec2(std::max(b.size.x, b.size.z) / tile, b.size.y / tile) : glm::vec2(1);
    dl::GameObject* block = Block(e, root, name, b, Textured(b.color, facade, repeats, 0.08f));
    // A darker parapet on top, so roofs read against the sky.
    if (b.size.y > 2.5f && b.position.y == 0.0f) {
      // The copy keeps the building's place and yaw. Setting y to the height alone is right
      // because the condition admits just buildings whose base is at 0. The cap overhangs by 15 cm
      // a side and has no collider.
      Box cap = b;
      cap.position.y = b.size.y;
      cap.size = {b.size.x + 0.3f, 0.35f, b.size.z + 0.3f};
      Block(e, block->parent(), name + " Roof", cap,
            dl::Material::Colored(b.color * glm::vec4(0.45f, 0.45f, 0.45f, 1)), false);
    }
  }
}

void BuildCover(dl::Engine& e, const Level& l, dl::GameObject* root) {
  int n = 0;
  // The noise repeats about once per metre here, with at least one repeat across so that thin
  // pieces don't show a stretched sliver of it.
  for (const Box& b : l.cover)
    Block(e, root, "Cover " + std::to_string(++n), b,
          Textured(b.color, levelart::GroundNoise(), glm::vec2(std::max(1.0f, b.size.x), b.size.y), 0.15f));
}

void BuildDecor(dl::Engine& e, const Level& l, dl::GameObject* root) {
  for (const leveldata::Decor& d : l.decor) {
    const art::PropShape* shape = art::FindPropShape(d.kind);
    DL_ASSERT(shape, "decor kinds are checked when the level file is read");
    dl::GameObject* piece = art::BuildProp(e, *shape, d.position, d.yaw, root);
    const glm::vec3 size = shape->footprint;
    // A zero footprint marks decor that can be walked through. The collider is a child of the
    // piece, so it follows the piece's position and yaw and needs just the lift from base to
    // centre.
    if (size != glm::vec3(0.0f)) {
      dl::GameObject* body = e.CreateObject("Solid", piece);
      body->transform().localPosition = {0.0f, size.y * 0.5f, 0.0f};
      body->AddComponent<dl::BoxCollider>()->size = size;
    }
  }
}

void BuildWaypoints(dl::Engine& e, const Level& l, dl::GameObject* root) {
  int n = 0;
  for (const glm::vec3& p : l.waypoints) {
    dl::GameObject* wp = e.CreateObject("Waypoint " + std::to_string(++n), root);
    wp->tag = "Waypoints";
    wp->transform().localPosition = p;
  }
}

// Takes the base position, as the level data has it, and passes on a centre and half extents: a 2
// by 1 by 4 solid at y 0 becomes centre y 0.5 with halves 1, 0.5 and 2.
void AddSolid(dl::NavGeometry& g, glm::vec3 base, glm::vec3 size, float yaw) {
  g.AddObstacle(base + glm::vec3(0.0f, size.y * 0.5f, 0.0f), size * 0.5f, Yaw(yaw));
}

}  // namespace

void BuildLevelWorld(dl::Engine& e, const Level& l, dl::GameObject* root) {
  BuildGround(e, l, root);
  BuildStreets(e, l, root);
  BuildBuildings(e, l, root);
  BuildCover(e, l, root);
  BuildDecor(e, l, root);
  BuildWaypoints(e, l, root);
}

void BuildAtmosphere(dl::Engine& e, const Level& l) {
  const leveldata::Atmosphere& a = l.atmosphere;
  // Neither this object nor the light is given a parent, so they stay outside the root that
  // BuildLevelWorld fills.
  auto* rs = e.CreateObject("RenderSettings")->AddComponent<dl::RenderSettings>();
  rs->skyTop = a.skyTop;
  rs->skyHorizon = a.skyHorizon;
  rs->fogColor = a.fogColor;
  rs->fogDensity = a.fogDensity;
  rs->ambientSky = a.ambientSky;
  rs->ambientGround = a.ambientGround;
  rs->ambientIntensity = a.ambientIntensity;
  rs->groundColor = l.groundColor * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);

  dl::GameObject* obj = e.CreateObject("Key Light");
  obj->transform().localRotation =
      glm::quat(glm::radians(glm::vec3(l.light.angles.x, l.light.angles.y, 0.0f)));
  auto* light = obj->AddComponent<dl::Light>();
  light->color = l.light.color;
  // Sets the curve's value at time 0 as the starting intensity, so the light is right before the
  // behaviour below has run. A value of 2 with divisor 4 starts at 0.5. The level reader refuses a
  // divisor of 0 or less.
  light->intensity = l.light.curve.Evaluate(0.0f) / l.light.divisor;
  auto* curve = obj->AddComponent<LightBehaviorAuto>();
  curve->LightCurve = l.light.curve;
  curve->GraphScaleX = l.light.period;
  curve->GraphScaleY = l.light.divisor;
}

// Must list the same solids as the builders above. Roof caps, streets and boundary walls are left
// out: caps and streets have no colliders, and the ground's size already ends the walkable area.
dl::NavGeometry LevelNavGeometry(const Level& l) {
  dl::NavGeometry g;
  g.AddGround(glm::vec3(0.0f), l.groundSize);
  for (const Box& b : l.buildings) AddSolid(g, b.position, b.size, b.yaw);
  for (const Box& b : l.cover) AddSolid(g, b.position, b.size, b.yaw);
  for (const leveldata::Decor& d : l.decor) {
    const glm::vec3 size = leveldata::DecorSize(d.kind);
    if (size != glm::vec3(0.0f)) AddSolid(g, d.position, size, d.yaw);
  }
  return g;
}

dl::NavMeshSettings LevelNavSettings() {
  dl::NavMeshSettings s;
  // The same 0.4 m that the level reader demands as clearance round the spawn point.
  s.agentRadius = 0.4f;
  s.agentHeight = 1.8f;
  return s;
}

}  // namespace gameplay
