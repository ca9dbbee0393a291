#pragma once
// The look and motion of the level's enemies: zombies in torn, bloodied clothes that shamble
// stooped and lunge with both arms, armed soldiers who carry a rifle and raise it to fire, the
// soldier whose limbs fall as a ragdoll, and the blood, death puffs and muzzle flashes around
// them. Figures stand at their feet facing +Z with the limb pivots of BuildFigure.
#include <string>

#include <glm/glm.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

namespace dl {
class Engine;
class GameObject;
class ParticleBurst;
}  // namespace dl

namespace art {

// Zombie motions; walk and run carry "Step" events at each footfall, attack its "Hit".
dl::ClipPtr ZombieShamble();  // "walk": a stooped, dragging 1.3 s stride
dl::ClipPtr ZombieRun();      // "run": a lurching run
dl::ClipPtr ZombieAttack();   // "attack": the stock two-armed swipe with its "Hit"

// States walk, run, attack and idle, moved between by the triggers "isWalking", "isRunning",
// "isAttacking" and "isIdle"; starts walking.
dl::ControllerPtr ZombieController();

// A zombie figure: a tinted variant with a torn shirt, a ragged hem, a bare bloody arm.
dl::GameObject* BuildZombieFigure(dl::Engine& e, int variant, std::string name);
// A soldier figure with a rifle in its right hand (barrel along the arm), named "Rifle".
dl::GameObject* BuildSoldierFigure(dl::Engine& e, std::string name);
// Gives a figure's limb pivots ("Hips", "Spine", "Head", arms, legs) rigid bodies, colliders on
// `layer` and joints, so that it falls as a ragdoll once its bodies are no longer kinematic.
// The bodies start kinematic.
void AddRagdoll(dl::Engine& e, dl::GameObject& figure, int layer);

// Effects that remove themselves once played.
dl::GameObject* BloodSplash(dl::Engine& e);  // at a hit
dl::GameObject* BloodPool(dl::Engine& e);    // a dark stain where a body fell
// A death puff under `parent`, inactive: it bursts when switched on.
dl::GameObject* DeathPuff(dl::Engine& e, dl::GameObject* parent);
// A muzzle-flash burst under `parent` at a local position.
dl::ParticleBurst* MuzzleFlash(dl::Engine& e, dl::GameObject* parent, glm::vec3 local);

}  // namespace art
