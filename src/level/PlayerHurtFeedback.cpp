/*
 * Turns hits and low health into values that decay with game time and are drawn as image alphas.
 * Start hooks the player's onDamaged to OnHurt, which raises the flash, aims the direction marker
 * and kicks the view; Update then fades flash and marker, runs the heartbeat and writes the
 * images. The hook holds a handle, so a hit arriving after this component is gone does nothing.
 */
#include "level/PlayerHurtFeedback.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"

namespace {
void Play(const dl::AudioClipPtr& clip) {
  if (clip)
    if (dl::AudioUtility* audio = dl::AudioUtility::Existing()) audio->PlayEffect(clip);
}

// An image too faint to see is switched off rather than drawn; a later call with a higher alpha
// switches it on again.
void SetAlpha(dl::Image* image, float alpha) {
  if (!image) return;
  image->color.a = alpha;
  const bool show = alpha > 0.004f;
  if (image->gameObject()->activeSelf() != show) image->gameObject()->SetActive(show);
}
}  // namespace

void PlayerHurtFeedback::Start() {
  dl::Handle<PlayerHurtFeedback> self(this);
  if (dl::FpsPlayer* body = player.Get())
    body->onDamaged = [self](float damage, dl::GameObject* attacker, bool) {
      if (PlayerHurtFeedback* h = self.Get()) h->OnHurt(damage, attacker);
    };
  SetAlpha(edgeFlash.Get(), 0.0f);
  SetAlpha(lowHealthVignette.Get(), 0.0f);
  if (dl::GameObject* m = hitDirection.Get()) m->SetActive(false);
}

void PlayerHurtFeedback::OnHurt(float damage, dl::GameObject* attacker) {
  if (damage <= 0.0f) return;
  // The floor of 0.3 keeps light hits visible, and the max keeps a weak hit from dimming a
  // stronger flash. At the default 30, 15 damage gives 0.5 and 3 damage gives 0.3.
  flash_ = std::max(flash_, std::clamp(damage / fullFlashDamage, 0.3f, 1.0f));
  Play(hurtSound);
  dl::FpsPlayer* body = player.Get();
  if (!body) return;
  const float kick = std::min(maxKick, damage * kickPerDamage);
  // Knocked away from the blow: up, and a little to the side the hit did not come from.
  if (attacker) {
    const dl::Transform& me = body->gameObject()->transform();
    glm::vec3 to = attacker->transform().position() - me.position();
    glm::vec3 ahead = me.forward();
    to.y = ahead.y = 0.0f;
    // An attacker straight above or below has no horizontal direction to normalize; the marker
    // then keeps its earlier angle and time.
    if (glm::length(to) > 1e-3f && glm::length(ahead) > 1e-3f) {
      to = glm::normalize(to);
      ahead = glm::normalize(ahead);
      // Clockwise seen from above: +Z ahead, +X to the right.
      const float cross = ahead.z * to.x - ahead.x * to.z;
      // Facing +Z with the attacker at +X, cross is 1 and the dot product 0, which gives 90
      // degrees.
      markerAngle_ = glm::degrees(std::atan2(cross, glm::dot(ahead, to)));
      markerLeft_ = markerTime;
    }
  }
  // With the defaults, 8 damage from the right (90 degrees) gives side -1 and a kick of 2 up and
  // -1.2 sideways.
  const float side = markerLeft_ > 0.0f ? -std::sin(glm::radians(markerAngle_)) : 0.0f;
  body->ViewKick(kick, kick * 0.6f * side);
}

float PlayerHurtFeedback::markerAlpha() const {
  // Full for the first half of markerTime, then a linear fade: of 1.4 s, 0.35 s left gives 0.5.
  return std::clamp(markerLeft_ / (markerTime * 0.5f), 0.0f, 1.0f);
}

bool PlayerHurtFeedback::lowHealthWarning() const {
  const dl::FpsPlayer* body = player.Get();
  return body && !body->dead() && body->maxHitPoints > 0.0f &&
         body->hitPoints < lowHealth * body->maxHitPoints;
}

void PlayerHurtFeedback::Beat(float dt) {
  beatPhase_ = std::max(0.0f, beatPhase_ - dt * 3.0f);
  if (!lowHealthWarning()) {
    // Zeroed so that the first beat comes at once when health next falls low.
    beatIn_ = 0.0f;
    return;
  }
  beatIn_ -= dt;
  if (beatIn_ > 0.0f) return;
  const dl::FpsPlayer* body = player.Get();
  // lowHealthWarning() has just established that the player exists. With 15 of 100 hit points and
  // the default threshold, share is 0.5 and the next beat is 0.775 s away.
  const float share = std::clamp(body->hitPoints / (lowHealth * body->maxHitPoints), 0.0f, 1.0f);
  beatIn_ = 0.55f + 0.45f * share;  // about 110 a minute near death, 60 at the threshold
  beatPhase_ = 1.0f;
  ++heartbeats_;
  Play(heartbeatSound);
}

void PlayerHurtFeedback::Update() {
  const float dt = time().deltaTime;
  if (dt <= 0.0f) return;
  flash_ = std::max(0.0f, flash_ - dt / flashTime);
  markerLeft_ = std::max(0.0f, markerLeft_ - dt);
  Beat(dt);
  SetAlpha(edgeFlash.Get(), 0.85f * flash_);
  SetAlpha(lowHealthVignette.Get(), lowHealthWarning() ? 0.45f + 0.35f * beatPhase_ : 0.0f);
  if (dl::GameObject* m = hitDirection.Get()) {
    const float a = markerAlpha();
    if (m->activeSelf() != (a > 0.0f)) m->SetActive(a > 0.0f);
    // UI rotation turns anticlockwise for a positive angle; the marker turns clockwise to the hit.
    m->transform().localRotation = glm::angleAxis(glm::radians(-markerAngle_), glm::vec3(0, 0, 1));
    if (auto* img = m->GetComponent<dl::Image>()) img->color.a = 0.9f * a;
  }
}
