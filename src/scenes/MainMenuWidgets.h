#pragma once
// Building blocks of the front-end screens (loading screen, main menu, selection screens): their
// palette, labels, buttons bound to a handler's operation, dimmed panel roots and panel cards.
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace mmui {

inline constexpr glm::vec4 kBackground{0.1f, 0.05f, 0.06f, 1.0f};
inline constexpr glm::vec4 kBar{0.05f, 0.04f, 0.05f, 0.85f};
inline constexpr glm::vec4 kCard{0.12f, 0.1f, 0.11f, 0.98f};
inline constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.62f};
inline constexpr glm::vec4 kRed{0.72f, 0.12f, 0.1f, 1.0f};
inline constexpr glm::vec4 kGreen{0.2f, 0.66f, 0.28f, 1.0f};
inline constexpr glm::vec4 kGrey{0.32f, 0.32f, 0.35f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f};
inline constexpr glm::vec4 kMuted{0.78f, 0.76f, 0.74f, 1.0f};

inline dl::Text* Label(dl::Engine& e, dl::GameObject* parent, std::string name, glm::vec2 anchor,
                       glm::vec2 offset, glm::vec2 size, std::string text, int fontSize,
                       glm::vec4 colour = kWhite, bool bold = false) {
  dl::Text* t =
      dl::ui::CreateText(e, parent, std::move(name), anchor, offset, size, std::move(text), fontSize);
  t->color = colour;
  t->bold = bold;
  return t;
}

inline dl::Button* MakeButton(dl::Engine& e, dl::GameObject* parent, std::string name, glm::vec2 anchor,
                              glm::vec2 offset, glm::vec2 size, std::string label, glm::vec4 colour,
                              int fontSize = 26) {
  dl::Button* b =
      dl::ui::CreateButton(e, parent, std::move(name), anchor, offset, size, std::move(label), colour);
  if (auto* t = b->gameObject()->GetComponentInChildren<dl::Text>(true)) {
    t->color = kWhite;
    t->bold = true;
    t->fontSize = fontSize;
  }
  return b;
}

// A click on `button` runs `op` on the handler while the handler lives.
template <class C>
void Bind(dl::Button* button, const dl::Handle<C>& handler, void (C::*op)()) {
  button->onClick.AddListener([handler, op] {
    if (C* c = handler.Get()) (c->*op)();
  });
}

// A panel root: a dimmed layer over the whole screen that also keeps taps off the menu beneath.
inline dl::GameObject* PanelRoot(dl::Engine& e, dl::GameObject* parent, std::string name) {
  dl::Image* dim = dl::ui::CreateImage(e, parent, std::move(name), {0.5f, 0.5f}, {0, 0}, {0, 0}, kDim);
  dim->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  return dim->gameObject();
}

// A panel's content card, centred; `scale` is where it rests while the panel is closed.
inline dl::GameObject* Card(dl::Engine& e, dl::GameObject* root, std::string name, glm::vec2 size,
                            float scale) {
  dl::Image* card = dl::ui::CreateImage(e, root, std::move(name), {0.5f, 0.5f}, {0, 0}, size, kCard);
  dl::Image* stripe =
      dl::ui::CreateImage(e, card->gameObject(), "Stripe", {0.5f, 1.0f}, {0, 0}, {size.x, 8}, kRed);
  stripe->raycastTarget = false;
  card->gameObject()->transform().localScale = glm::vec3(scale);
  return card->gameObject();
}

inline void RestAt(dl::GameObject* obj, float scale) {
  obj->transform().localScale = glm::vec3(scale);
}

}  // namespace mmui
