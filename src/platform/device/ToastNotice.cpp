/*
 * Builds a small canvas with a background and a label, then fades and destroys it from its own
 * Update. Show queues an earlier notice for destruction and fills in the new one's fields right
 * after adding the component; Start runs later and stamps the moment from which its age is
 * counted.
 */
#include "platform/device/ToastNotice.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace dl {
namespace {

constexpr const char* kName = "ToastNotice";
constexpr glm::vec4 kBackground{0.08f, 0.09f, 0.11f, 0.88f};
constexpr glm::vec4 kTextColour{0.96f, 0.96f, 0.94f, 1.0f};

}  // namespace

GameObject* ToastNotice::Show(Engine& engine, std::string message, float seconds) {
  // Destroy only marks and queues here, so the object list does not change under the loop.
  for (const auto& obj : engine.objects())
    if (obj->name() == kName && !obj->destroyPending() && obj->GetComponent<ToastNotice>())
      engine.Destroy(obj.get());

  GameObject* root = ui::CreateCanvas(engine, kName, kSortOrder);
  Image* bg = ui::CreateImage(engine, root, "ToastBackground", {0.5f, 0.0f}, {0.0f, 48.0f}, {440.0f, 64.0f},
                              kBackground);
  bg->raycastTarget = false;  // never blocks the buttons under it
  Text* text = ui::CreateText(engine, bg->gameObject(), "ToastText", {0.5f, 0.5f}, {0.0f, 0.0f},
                              {420.0f, 56.0f}, std::move(message), 28);
  text->color = kTextColour;
  auto* toast = root->AddComponent<ToastNotice>();
  toast->seconds = seconds;
  toast->background = bg;
  toast->label = text;
  return root;
}

void ToastNotice::Start() {
  shownAt_ = time().realtime;
}

void ToastNotice::Update() {
  if (leaving_) return;
  const double age = time().realtime - shownAt_;
  const float left = seconds - static_cast<float>(age);
  // With 2 seconds to show and a 0.3 second fade, the clamp holds alpha at 1 until age 1.7; at
  // 1.85, left is 0.15 and alpha 0.5, so the background drops from 0.88 to 0.44.
  const float alpha = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
  if (Image* bg = background.Get()) bg->color.a = kBackground.a * alpha;
  if (Text* t = label.Get()) t->color.a = alpha;
  if (left <= 0.0f) {
    leaving_ = true;
    engine().Destroy(gameObject());
  }
}

}  // namespace dl
