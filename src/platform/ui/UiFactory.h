#pragma once
// Shorthands for scene builders: UI objects with their RectTransform and usual parts.
//   auto* play = dl::ui::CreateButton(e, menu, "PlayButton", {0.5f, 0.5f}, {0, -100}, {320, 96}, "PLAY");
//   play->onClick.AddListener([] { ... });
// Positions are in canvas units; `anchor` is both the anchor and the pivot (see RectTransform::Place).
#include <string>

#include <glm/glm.hpp>

namespace dl {
class Engine;
class GameObject;
class Button;
class Image;
class InputField;
class Text;
class RectTransform;
}  // namespace dl

namespace dl::ui {

GameObject* CreateCanvas(Engine& e, std::string name, int sortOrder = 0);
// A plain element (RectTransform only): a panel root, a group.
RectTransform* CreateElement(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor,
                             glm::vec2 offset, glm::vec2 size);
Image* CreateImage(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                   glm::vec2 size, glm::vec4 color = glm::vec4(1.0f));
// Labels do not catch taps, so a label over a button never blocks it.
Text* CreateText(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                 glm::vec2 size, std::string text, int fontSize = 32);
// An image with a Button and, if `label` is not empty, a child "Text" filling it.
Button* CreateButton(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                     glm::vec2 size, std::string label, glm::vec4 color = glm::vec4(1.0f));
// An image with an InputField, a child "Text" that shows the text and a child "Placeholder".
InputField* CreateInputField(Engine& e, GameObject* parent, std::string name, glm::vec2 anchor,
                             glm::vec2 offset, glm::vec2 size, std::string placeholder,
                             int characterLimit = 0);

}  // namespace dl::ui
