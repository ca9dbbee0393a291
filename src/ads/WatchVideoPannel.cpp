/*
 * Creates the continue prompt's backdrop, inner box, buttons and texts, then attaches a handler to
 * the backdrop and wires it to them. Everything is left inactive and shrunk, and the returned
 * handler is what the caller uses for further binding.
 */
#include "ads/WatchVideoPannel.h"

#include "ads/WatchVideoHandler.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

WatchVideoHandler* BuildWatchVideoPannel(dl::Engine& e, dl::GameObject* canvas) {
  dl::Image* backdrop = dl::ui::CreateImage(e, canvas, "WatchVideoPannel", {0.5f, 0.5f}, {0, 0}, {0, 0},
                                            {0.0f, 0.0f, 0.0f, 0.6f});
  // The backdrop is created with zero size, so this call is what makes it cover its parent.
  backdrop->gameObject()->GetComponent<dl::RectTransform>()->Stretch();
  dl::GameObject* root = backdrop->gameObject();

  dl::Image* box = dl::ui::CreateImage(e, root, "WatchVideoBox", {0.5f, 0.5f}, {0, 0}, {620, 380},
                                       {0.12f, 0.1f, 0.1f, 0.96f});
  dl::GameObject* boxObj = box->gameObject();

  // The buttons are created before the texts, which fixes their places as the box's first two
  // children.
  dl::Button* watch = dl::ui::CreateButton(e, boxObj, "WatchVideoButton", {0.5f, 0.5f}, {0, -40}, {420, 88},
                                           "WATCH VIDEO  +10 s", {0.25f, 0.75f, 0.3f, 1.0f});
  dl::Button* noThanks = dl::ui::CreateButton(e, boxObj, "NoThanksButton", {0.5f, 0.5f}, {0, -140}, {260, 64},
                                              "NO THANKS", {0.55f, 0.55f, 0.58f, 1.0f});

  dl::Text* title =
      dl::ui::CreateText(e, boxObj, "WatchVideoTitle", {0.5f, 1.0f}, {0, -28}, {560, 60}, "CONTINUE?", 44);
  title->color = glm::vec4(1.0f);
  title->bold = true;
  dl::Text* message = dl::ui::CreateText(e, boxObj, "WatchVideoMessage", {0.5f, 1.0f}, {0, -96}, {560, 44},
                                         "Watch a video for 10 more seconds", 26);
  message->color = {0.9f, 0.9f, 0.9f, 1.0f};

  // The handler sits on the same object it later deactivates as WatchVideoPannel, so closing the
  // prompt also deactivates the handler's own object.
  auto* handler = root->AddComponent<WatchVideoHandler>();
  handler->WatchVideoPannel = root;
  handler->Pannel = boxObj;
  handler->WatchVideoBtn = watch->gameObject();
  handler->NoThanksBtn = noThanks->gameObject();

  // The listeners share a handle and do nothing once the handler is gone.
  dl::Handle<WatchVideoHandler> h(handler);
  watch->onClick.AddListener([h] {
    if (h) h->WatchVideo();
  });
  noThanks->onClick.AddListener([h] {
    if (h) h->NoThanksBtnClicked();
  });

  // At rest: the opener grows the box, then the buttons.
  boxObj->transform().localScale = glm::vec3(0.0f);
  // The buttons have their own zero scale besides the box's, so growing the box alone would show
  // the texts without any buttons.
  watch->gameObject()->transform().localScale = glm::vec3(0.0f);
  noThanks->gameObject()->transform().localScale = glm::vec3(0.0f);
  root->SetActive(false);
  return handler;
}
