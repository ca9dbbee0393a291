/*
 * Emits short-lived particles, moves them each frame and gives their colour and size by age.
 * Play() adds particles and turns updates on; Simulate() ages, moves and removes them, and turns
 * updates off once none are left. Enabling registers the component with RenderWorld, and disabling
 * removes it and drops its particles.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace dl {

// Gravity, drag and spawn radius stay 0, so the sparks fly straight from one point. At 60 frames a
// second they last three to six updates.
ParticleSettings ParticleSettings::MuzzleFlash() {
  ParticleSettings s;
  s.count = 14;
  s.lifetimeMin = 0.04f;
  s.lifetimeMax = 0.09f;
  s.speedMin = 0.5f;
  s.speedMax = 3.0f;
  s.coneAngle = 22.0f;
  s.sizeStart = 0.16f;
  s.sizeEnd = 0.05f;
  s.colorStart = {1.0f, 0.92f, 0.55f, 1.0f};
  s.colorEnd = {1.0f, 0.45f, 0.1f, 0.0f};
  s.additive = true;
  s.localSpace = true;
  return s;
}

ParticleSettings ParticleSettings::Blood() {
  ParticleSettings s;
  s.count = 26;
  s.lifetimeMin = 0.35f;
  s.lifetimeMax = 0.7f;
  s.speedMin = 1.2f;
  s.speedMax = 3.5f;
  s.coneAngle = 55.0f;
  s.sizeStart = 0.07f;
  s.sizeEnd = 0.03f;
  s.colorStart = {0.62f, 0.03f, 0.03f, 1.0f};
  s.colorEnd = {0.32f, 0.0f, 0.0f, 0.0f};
  s.gravity = 9.0f;
  s.drag = 0.8f;
  s.spawnRadius = 0.05f;
  return s;
}

// Unlike the other presets, these particles grow as they fade.
ParticleSettings ParticleSettings::DeathPuff() {
  ParticleSettings s;
  s.count = 40;
  s.lifetimeMin = 0.8f;
  s.lifetimeMax = 1.5f;
  s.speedMin = 0.3f;
  s.speedMax = 1.4f;
  s.coneAngle = 180.0f;
  s.sizeStart = 0.25f;
  s.sizeEnd = 0.6f;
  s.colorStart = {0.36f, 0.4f, 0.3f, 0.8f};
  s.colorEnd = {0.2f, 0.22f, 0.2f, 0.0f};
  s.gravity = -0.6f;  // smoke rises
  s.drag = 1.2f;
  s.spawnRadius = 0.35f;
  return s;
}

// The top 24 bits fill a float exactly, so results run from 0 up to but not including 1. A zero
// state would yield zeros forever, hence the last check in Play().
float ParticleBurst::Random01() {
  // xorshift32: tiny, fast and the same on every machine.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Play() {
  // The handle slot follows creation order, so an unseeded burst is still the same every run.
  if (rng_ == 0) rng_ = seed ? seed : (slot() * 2654435761u) ^ 0x9E3779B9u;
  if (rng_ == 0) rng_ = 1;
  const ParticleSettings& s = settings;
  const glm::vec3 origin = s.localSpace ? glm::vec3(0) : transform().position();
  const glm::quat rot = s.localSpace ? glm::quat(1, 0, 0, 0) : transform().rotation();
  // Equal steps in z cover equal areas of a sphere, so drawing z evenly between cosMax and 1
  // spreads directions evenly. A 60 degree cone gives z from 0.5 to 1; 180 degrees reaches -1, the
  // full sphere.
  const float cosMax = std::cos(glm::radians(std::clamp(s.coneAngle, 0.0f, 180.0f)));
  for (int i = 0; i < s.count; ++i) {
    // Uniform direction inside the cone around +Z.
    const float z = 1.0f - Random01() * (1.0f - cosMax);
    const float phi = Random01() * glm::two_pi<float>();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 dir = rot * glm::vec3(r * std::cos(phi), r * std::sin(phi), z);
    const float speed = s.speedMin + (s.speedMax - s.speedMin) * Random01();
    glm::vec3 offset(0);
    if (s.spawnRadius > 0)
      offset = glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * (2.0f * s.spawnRadius);
    const float life = s.lifetimeMin + (s.lifetimeMax - s.lifetimeMin) * Random01();
    // The lower limit on lifetime keeps age / lifetime finite.
    particles_.push_back({origin + offset, dir * speed, 0.0f, std::max(life, 1e-3f), Random01() * 6.283f});
  }
  Think(ThinkUpdate);
}

void ParticleBurst::Clear() {
  particles_.clear();
  Think(ThinkNone);
}

void ParticleBurst::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Stopping at 0 keeps a long step from reversing the motion: drag 1.2 over one second would give
  // -0.2.
  const float dragFactor = std::max(0.0f, 1.0f - settings.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings.gravity * dt;
    p.velocity *= dragFactor;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (particles_.empty()) Think(ThinkNone);
}

void ParticleBurst::Update() {
  Simulate(time().deltaTime);
}

// Reads the current settings, so changing them recolours live particles. Halfway through life,
// Blood() has red 0.47 and alpha 0.5.
glm::vec4 ParticleBurst::ColorOf(const Particle& p) const {
  return glm::mix(settings.colorStart, settings.colorEnd, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

float ParticleBurst::SizeOf(const Particle& p) const {
  return glm::mix(settings.sizeStart, settings.sizeEnd, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleBurst::OnEnable() {
  engine().GetSystem<RenderWorld>().Add(this);
  if (playOnEnable) Play();
}

void ParticleBurst::OnDisable() {
  engine().GetSystem<RenderWorld>().Remove(this);
  Clear();
}

}  // namespace dl
