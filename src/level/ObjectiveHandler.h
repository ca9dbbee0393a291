#pragma once
// Fills the objectives panel with the selected level's objective and reveals its OK button. A tap
// (or the fire control) while it runs shows the text again at once.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

class ObjectiveHandler : public dl::Component {
 public:
  ObjectiveHandler() { Think(dl::ThinkUpdate); }

  std::vector<std::string> ObjectiveDescriptions;  // one per level, by SelectedLevel - 1
  dl::Handle<dl::Text> ObjDesText;                 // not used by code
  dl::Handle<dl::Text> _text;
  float letterPause = 0.0f;  // not used by code
  dl::Handle<dl::GameObject> OkButton;
  std::string message;

  static inline dl::Handle<ObjectiveHandler> Instance;

  void Awake() override;
  void Update() override;

  void ObjText();
  void WriteText(const std::string& msg);

 private:
  const std::string& Description() const;
};
