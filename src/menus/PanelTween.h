#pragma once
// The animated panels' moves. A panel's elements pop to full size one after another and shrink
// away again with OutBounce scale tweens on real time, so the cascades play while a level stands
// still (time scale 0). The openers' entry tweens run on the game clock instead.
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/tween/Tween.h"

namespace panels {

inline constexpr float kPopSeconds = 0.25f;
inline constexpr float kShrinkSeconds = 0.1f;
inline constexpr float kMenuEntrySeconds = 1.0f;
inline constexpr float kLevelEntrySeconds = 0.25f;

struct Step {
  dl::Handle<dl::GameObject> element;
  float target = 1.0f;
  float seconds = kPopSeconds;
};

// The object of an element given as a component (an image, a button).
template <class C>
dl::Handle<dl::GameObject> ObjectOf(const dl::Handle<C>& c) {
  return c ? dl::Handle<dl::GameObject>(c->gameObject()) : dl::Handle<dl::GameObject>();
}

// One element to `target` over `seconds`, OutBounce, real time. The element must be set: every
// element of a panel is part of the scene.
dl::Tween Pop(const dl::Handle<dl::GameObject>& element, float target, float seconds);

// Runs the steps one after another, each when the one before has completed, then `done`. A step
// whose element is destroyed ends the chain quietly (its scene went away).
void Chain(std::vector<Step> steps, std::function<void()> done = {});

// The openers' entry: the panel root's first child grows to 1 on the game clock, then `done`.
void Entry(const dl::Handle<dl::GameObject>& root, float seconds, std::function<void()> done);

}  // namespace panels
