#pragma once
// Draws the engine's UI (UiSystem's draw list) through a Painter2D: images with sprites,
// override sprites and fills, text in DejaVu Sans, buttons and input fields in their pressed
// and not-interactable states. Elements scale with their transforms, so scale tweens show.
// Text is baked at its on-screen size, so it stays sharp at any window size.
#include <string>

#include <glm/glm.hpp>

namespace dl {

class Engine;
class Painter2D;
class Image;
class Text;
struct UiDrawItem;

class UiRenderer {
 public:
  explicit UiRenderer(Painter2D& painter) : painter_(painter) {}

  // Draws every canvas of the engine into a target of `target` pixels; the UI's screen size
  // (in pointer units) is mapped onto it, so high-DPI windows draw at full resolution.
  void Render(Engine& engine, glm::ivec2 target);

 private:
  void DrawImage(const Image& img, const UiDrawItem& item, glm::vec2 k);
  void DrawText(const Text& txt, const UiDrawItem& item, glm::vec2 k);
  void DrawCaret(const Text& txt, const UiDrawItem& item, glm::vec2 k, double realtime);
  Painter2D& painter_;
};

}  // namespace dl
