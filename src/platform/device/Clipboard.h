#pragma once
// The text clipboard. With a video subsystem up (a window) it is the desktop's clipboard
// through SDL; otherwise (headless runs, tests) the text is kept in memory for this process.
#include <string>
#include <string_view>

namespace dl {

class Clipboard {
 public:
  // Returns whether the desktop's clipboard took it; the text is kept in memory either way.
  bool SetText(std::string_view text);
  // The desktop's clipboard when there is one, else the text kept in memory.
  std::string GetText() const;
  static bool SystemClipboardAvailable();

 private:
  std::string memory_;
};

}  // namespace dl
