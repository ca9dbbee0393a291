#pragma once
// The share button. A phone opens its share chooser with the message; a desktop has none, so the
// message goes to the clipboard with a short "Copied to clipboard" notice, ready to paste into
// any application.
#include <string>

#include "platform/engine/Component.h"

class Share : public dl::Component {
 public:
  std::string _body;  // the message shared

  void ShareSimpleText();
};
