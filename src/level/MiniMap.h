#pragma once
// Keeps the mini-map's view over the player: after every frame it takes the player's x and z and
// keeps its own height, so it follows the player at a fixed height even through jumps and falls.
// It also keeps its camera's viewport on the HUD's frame: the frame is laid out in the canvas's
// units, which scale with the window, while a viewport is a share of the window's width and height.
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

class MiniMap : public dl::Component {
 public:
  MiniMap() { Think(dl::ThinkLateUpdate); }

  dl::Handle<dl::GameObject> player;
  // The HUD's canvas and the square the camera draws in: its top-left corner, from the canvas's
  // top-left corner, and its side, in canvas units. Without a canvas the viewport is left as set.
  dl::Handle<dl::Canvas> canvas;
  glm::vec2 frameCorner{16.0f, 16.0f};
  float frameSide = 204.0f;

  void LateUpdate() override;

 private:
  void FitViewport();
};
