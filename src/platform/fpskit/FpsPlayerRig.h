#pragma once
// Builds the player the way every level wants it: a body ("Player", tagged "Player", on the
// player layer) with its capsule, kinematic body, motor, controls, look and hit points; an eye ("Main
// Camera", tagged "MainCamera") at eye height; and a weapon holder ("Weapons") in front of the eye. Weapons
// are added with AddWeapon, numbered in the order they are added.
#include <glm/glm.hpp>

#include "platform/fpskit/WeaponData.h"

namespace dl {

class CharacterMotor;
class Engine;
class FpsInput;
class FpsPlayer;
class GameObject;
class PlayerLook;
class Weapon;
class WeaponHolder;

struct FpsRigOptions {
  glm::vec3 position{0.0f, 1.0f, 0.0f};  // the capsule's centre
  float height = 1.8f;
  float radius = 0.4f;
  float eyeHeight = 0.7f;  // above the centre
  // Levels keep the controls off until the objectives are read; tests and demos want them on.
  bool inputEnabled = false;
};

struct FpsRig {
  GameObject* root = nullptr;
  GameObject* camera = nullptr;
  GameObject* weapons = nullptr;
  FpsPlayer* player = nullptr;
  CharacterMotor* motor = nullptr;
  FpsInput* input = nullptr;
  PlayerLook* look = nullptr;
  WeaponHolder* holder = nullptr;
};

FpsRig BuildFpsPlayer(Engine& engine, const FpsRigOptions& options = {});
// A weapon object under the holder, with a "Muzzle" child carrying a muzzle-flash burst.
Weapon* AddWeapon(Engine& engine, WeaponHolder& holder, const WeaponData& data, bool carried = true);

}  // namespace dl
