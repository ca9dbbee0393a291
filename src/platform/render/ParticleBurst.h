#pragma once
// A short burst of particles (muzzle flash, blood, a death puff). Play() emits `count`
// particles at once from the object's position, in a cone around its forward axis; they fly,
// fall, fade and shrink over their lifetime on game time, so a paused game freezes them.
// Deterministic: each burst draws from its own seeded generator.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

struct ParticleSettings {
  int count = 20;
  float lifetimeMin = 0.3f, lifetimeMax = 0.6f;
  float speedMin = 1.0f, speedMax = 3.0f;
  float coneAngle = 30.0f;  // degrees around forward; 180 sprays every way
  float sizeStart = 0.08f, sizeEnd = 0.02f;
  glm::vec4 colorStart{1.0f}, colorEnd{1.0f, 1.0f, 1.0f, 0.0f};  // sRGB + alpha
  float gravity = 0.0f;                                          // metres/s^2 downwards
  float drag = 0.0f;                                             // fraction of speed lost per second
  bool additive = false;    // glowing (flash, sparks) rather than covering (blood, smoke)
  bool localSpace = false;  // particles move with the object (a flash stays on the muzzle)
  float spawnRadius = 0.0f;

  static ParticleSettings MuzzleFlash();
  static ParticleSettings Blood();
  static ParticleSettings DeathPuff();
};

class ParticleBurst : public Component {
 public:
  ParticleBurst() = default;
  explicit ParticleBurst(ParticleSettings s) : settings(s) {}

  struct Particle {
    glm::vec3 position;  // world space, or local space with settings.localSpace
    glm::vec3 velocity;
    float age;
    float lifetime;
    float spin;
  };

  ParticleSettings settings;
  bool playOnEnable = false;
  uint32_t seed = 0;  // 0: a seed derived from the object's creation

  void Play();  // adds a new burst; the ones still alive keep going
  void Clear();
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Colour and size of a particle at its current age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Advances the particles by dt seconds (the engine calls this through Update).
  void Simulate(float dt);

 private:
  float Random01();
  std::vector<Particle> particles_;
  uint32_t rng_ = 0;
};

}  // namespace dl
