/*
 * Builds UI objects in layers, each helper starting from a simpler one. An element is a game
 * object with a placed RectTransform, an image or text adds a graphic to it, and a button or input
 * field adds its behaviour to an image and hangs labels below it as children. No state is kept
 * between calls.
 */
#include "platform/ui/UiFactory.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dl::ui {

GameObject* CreateCanvas(Engine& e, std::string name, int sortOrder) {
  GameObject* obj = e.CreateObject(std::move(name));
  obj->AddComponent<Canvas>()->sortOrder = sortOrder;
  // The object is returned, not the Canvas, because the other helpers take a GameObject as parent.
  return obj;
}

RectTransform* CreateElement(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor,
                             glm::vec2 offset, glm::vec2 size) {
  GameObject* obj = e.CreateObject(std::move(name), parent);
  auto* rt = obj->AddComponent<RectTransform>();
  rt->Place(anchor, offset, size);
  return rt;
}

Image* CreateImage(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                   glm::vec2 size, glm::vec4 color) {
  auto* rt = CreateElement(e, parent, std::move(name), anchor, offset, size);
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* CreateText(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                 glm::vec2 size, std::string text, int fontSize) {
  auto* rt = CreateElement(e, parent, std::move(name), anchor, offset, size);
  auto* t = rt->gameObject()->AddComponent<Text>(std::move(text));
  t->fontSize = fontSize;
  t->raycastTarget = false;
  return t;
}

namespace {
Text* FillingLabel(Engine& e, GameObject* parent, std::string name, std::string text) {
  Text* t = CreateText(e, parent, std::move(name), {0.5f, 0.5f}, {0, 0}, {0, 0}, std::move(text));
  // The zero size given at creation is only provisional: Stretch makes the label fill its parent.
  t->gameObject()->GetComponent<RectTransform>()->Stretch(8.0f);
  return t;
}
}  // namespace

Button* CreateButton(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                     glm::vec2 size, std::string label, glm::vec4 color) {
  Image* img = CreateImage(e, parent, std::move(name), anchor, offset, size, color);
  auto* b = img->gameObject()->AddComponent<Button>();
  // An empty label leaves the button without a "Text" child, so code that looks the child up must
  // expect null.
  if (!label.empty()) FillingLabel(e, img->gameObject(), "Text", std::move(label));
  return b;
}

InputField* CreateInputField(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor,
                             glm::vec2 offset, glm::vec2 size, std::string placeholder, int characterLimit) {
  Image* img = CreateImage(e, parent, std::move(name), anchor, offset, size);
  auto* f = img->gameObject()->AddComponent<InputField>();
  f->characterLimit = characterLimit;
  // Made even for an empty placeholder, unlike a button's label, so the field has both of its text
  // parts set.
  Text* ph = FillingLabel(e, img->gameObject(), "Placeholder", std::move(placeholder));
  // Only the alpha changes; the label keeps its own red, green and blue.
  ph->color.a = 0.5f;
  f->placeholder = ph;
  f->textComponent = FillingLabel(e, img->gameObject(), "Text", "");
  return f;
}

}  // namespace dl::ui
