/*
 * Handles requests that reach outside the game: opening web addresses, quitting and sharing text.
 * OpenURL checks an address, records the command and passes it to launcher_, which
 * UseSystemBrowser sets to a function that spawns a process. The process ids collect in children_
 * until PreUpdate drops them.
 */
#include "platform/device/DeviceServices.h"

#include <algorithm>

#include "platform/device/ProcessLauncher.h"
#include "platform/device/ToastNotice.h"
#include "platform/device/WebAddress.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace dl {

DeviceServices::OpenResult DeviceServices::OpenURL(std::string_view address) {
  std::string why;
  if (!IsOpenableWebAddress(address, &why)) {
    ++refused_;
    Log::Write("Refused to open address '" + PrintableAddress(address) + "': " + why);
    return OpenResult::Refused;
  }
  std::vector<std::string> argv{kOpener, std::string(address)};
  // Recorded before the launch, so the list also holds requests that fail or are never launched,
  // but not refused ones.
  openRequests_.push_back(argv);
  if (!launcher_) {
    Log::Write("Open address (not launched in this run): " + std::string(address));
    return OpenResult::Recorded;
  }
  std::string error;
  if (!launcher_(argv, &error)) {
    Log::Write("Could not open address " + std::string(address) + ": " + error);
    return OpenResult::Failed;
  }
  Log::Write("Opened address " + std::string(address));
  return OpenResult::Launched;
}

void DeviceServices::UseSystemBrowser() {
  // The lambda captures this, so the object must stay at its address while launcher_ is in use.
  launcher_ = [this](const std::vector<std::string>& argv, std::string* error) {
    pid_t pid = 0;
    if (!SpawnProcess(argv, &pid, error)) return false;
    children_.push_back(pid);
    return true;
  };
}

void DeviceServices::QuitApplication(Engine& engine) {
  Log::Write("Quit requested");
  engine.Quit();
}

void DeviceServices::Share(Engine& engine, std::string_view message) {
  ++shares_;
  lastShared_.assign(message);
  const bool desktop = clipboard_.SetText(message);
  Log::Write(desktop ? "Share: message copied to the clipboard"
                     : "Share: message kept on the in-memory clipboard (no desktop clipboard)");
  ToastNotice::Show(engine, kCopiedNotice);
}

void DeviceServices::PreUpdate(Engine&) {
  // Ids for which ReapIfDone returns false stay and are asked about again on the next call.
  std::erase_if(children_, [](pid_t pid) { return ReapIfDone(pid); });
}

}  // namespace dl
