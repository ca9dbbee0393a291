#pragma once
// Tells the player when saving starts failing (a full disk, a read-only folder): a notice on the
// screen with the reason, once per run of failures. The stores keep retrying every frame; the
// notice comes back if saves fail again after one has succeeded.
#include <string>

#include "platform/engine/System.h"

namespace dl {

class SaveFailureNotice : public System {
 public:
  static constexpr float kSeconds = 6.0f;
  void Update(Engine& engine) override;

  // The notice's text for a store's failure.
  static std::string Message(const std::string& what, const std::string& reason);

 private:
  bool progressFailing_ = false;
  bool settingsFailing_ = false;
};

}  // namespace dl
