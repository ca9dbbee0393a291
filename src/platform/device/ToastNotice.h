#pragma once
// A short notice at the bottom of the screen ("Copied to clipboard"): its own canvas above every
// other, gone after a few seconds of real time (it stays for its time while a level is paused).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace dl {

class Image;
class Text;

class ToastNotice : public Component {
 public:
  static constexpr float kSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr int kSortOrder = 10000;

  // A new notice replaces the one on screen. Returns the notice's root object.
  static GameObject* Show(Engine& engine, std::string message, float seconds = kSeconds);

  float seconds = kSeconds;
  Handle<Image> background;
  Handle<Text> label;

  ToastNotice() { Think(ThinkUpdate); }
  void Start() override;
  void Update() override;

 private:
  double shownAt_ = 0.0;
  bool leaving_ = false;
};

}  // namespace dl
