#pragma once
// What a hit taken feels like, beside the health bar: a red flash at the screen's edges as strong
// as the hit, a marker on a ring round the crosshair pointing to where the hit came from (a blow
// or a shot; none when the hit has no attacker), the hurt sound, and a small kick of the view
// (only with the "screen shake" setting on). Below lowHealth a heartbeat beats and the edges
// darken and pulse with it, faster the lower the health. Everything follows game time, so a
// paused level is silent and still.
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/ui/Image.h"

class PlayerHurtFeedback : public dl::Component {
 public:
  PlayerHurtFeedback() { Think(dl::ThinkUpdate); }

  dl::Handle<dl::FpsPlayer> player;
  dl::Handle<dl::Image> edgeFlash;          // full screen, red, clear in the middle
  dl::Handle<dl::Image> lowHealthVignette;  // full screen, dark, clear in the middle
  dl::Handle<dl::GameObject> hitDirection;  // a marker on the ring; its rotation points it
  dl::AudioClipPtr hurtSound;
  dl::AudioClipPtr heartbeatSound;

  float flashTime = 0.6f;         // seconds the flash takes to fade
  float fullFlashDamage = 30.0f;  // a hit this hard flashes at full strength
  float markerTime = 1.4f;        // seconds the direction marker stays
  float kickPerDamage = 0.25f;    // degrees of view kick per point of damage, up to maxKick
  float maxKick = 4.0f;
  float lowHealth = 0.3f;  // share of the maximum hit points

  // The hooks the player body calls for every hit taken; installed at start.
  void OnHurt(float damage, dl::GameObject* attacker);
  float flash() const { return flash_; }
  float markerAlpha() const;
  // Degrees clockwise from straight ahead to where the last hit came from (0 ahead, 90 right).
  float markerAngle() const { return markerAngle_; }
  bool lowHealthWarning() const;
  int heartbeats() const { return heartbeats_; }

  void Start() override;
  void Update() override;

 private:
  void Beat(float dt);
  float flash_ = 0.0f;
  float markerLeft_ = 0.0f;
  float markerAngle_ = 0.0f;
  float beatIn_ = 0.0f;
  float beatPhase_ = 0.0f;  // 1 on a beat, fading to 0
  int heartbeats_ = 0;
};
