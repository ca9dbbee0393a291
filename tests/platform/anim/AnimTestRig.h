#pragma once
// A bare figure with the limb pivots the game's figures use, and clip helpers for the tests.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Engine.h"

namespace dltest {

struct Rig {
  dl::GameObject* root;
  dl::GameObject* body;
  dl::GameObject* hips;
  dl::GameObject* leftLeg;
  dl::GameObject* rightLeg;
};

inline Rig MakeRig(dl::Engine& e, const char* name = "Zombie") {
  Rig r;
  r.root = e.CreateObject(name);
  r.body = e.CreateObject("Body", r.root);
  r.hips = e.CreateObject("Hips", r.body);
  r.hips->transform().localPosition = {0, 0.95f, 0};
  r.leftLeg = e.CreateObject("LeftLeg", r.hips);
  r.rightLeg = e.CreateObject("RightLeg", r.hips);
  return r;
}

inline float PitchDegrees(const dl::GameObject* o) {
  return glm::degrees(glm::eulerAngles(o->transform().localRotation)).x;
}

// A clip that holds the hips at one height.
inline dl::ClipPtr HoldClip(const char* name, float height, float length = 1.0f,
                            dl::WrapMode wrap = dl::WrapMode::Loop) {
  dl::AnimationClip c(name, wrap);
  c.AddCurve("Body/Hips", dl::AnimProperty::PositionY, dl::AnimationCurve::Constant(0, length, height));
  return std::make_shared<const dl::AnimationClip>(std::move(c));
}

// A clip that swings the left leg forward to 30 degrees and back over one second.
inline dl::ClipPtr SwingClip(const char* name = "walk", dl::WrapMode wrap = dl::WrapMode::Loop) {
  dl::AnimationCurve swing({{0, 0, 60, 60}, {0.5f, 30, 60, -60}, {1, 0, -60, -60}});
  dl::AnimationClip c(name, wrap);
  c.AddCurve("Body/Hips/LeftLeg", dl::AnimProperty::EulerX, swing);
  return std::make_shared<const dl::AnimationClip>(std::move(c));
}

}  // namespace dltest
