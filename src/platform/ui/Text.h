#pragma once
// A text label. The renderer picks the font; the model keeps what to write and how.
#include <string>

#include "platform/ui/Graphic.h"

namespace dl {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }
  explicit Text(std::string s) : Text() { text = std::move(s); }

  std::string text;
  int fontSize = 24;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

}  // namespace dl
