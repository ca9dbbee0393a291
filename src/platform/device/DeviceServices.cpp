/*
 * Turns requests to open an address, share a text or quit into desktop actions and logs what came
 * of them. An accepted address is recorded, then given to the launcher; a process started by the
 * system launcher waits in children_ until PreUpdate collects it. A failure at launch or at exit
 * leaves its text in pendingNotice_ for PreUpdate to show.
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
  // Recorded before the launcher is tried, so a launch that fails is in the list too.
  openRequests_.push_back(argv);
  if (!launcher_) {
    Log::Write("Open address (not launched in this run): " + std::string(address));
    return OpenResult::Recorded;
  }
  std::string error;
  if (!launcher_(argv, &error)) {
    Log::Write("Could not open address " + std::string(address) + ": " + error);
    pendingNotice_ = CouldNotOpenNotice(address);
    return OpenResult::Failed;
  }
  Log::Write("Opened address " + std::string(address));
  return OpenResult::Launched;
}

std::string DeviceServices::CouldNotOpenNotice(std::string_view address) {
  constexpr size_t kShown = 60;
  // An address of 75 bytes shows its first 60 and the dots; one of exactly 60 shows whole.
  std::string shown = PrintableAddress(address.substr(0, kShown));
  if (address.size() > kShown) shown += "...";
  return "Could not open " + shown + " (no web browser found)";
}

void DeviceServices::UseSystemBrowser() {
  // The lambda keeps this to fill children_, so it must not be called once this object is gone.
  launcher_ = [this](const std::vector<std::string>& argv, std::string* error) {
    pid_t pid = 0;
    if (!SpawnProcess(argv, &pid, error)) return false;
    children_.push_back({pid, argv.size() > 1 ? argv[1] : std::string()});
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

void DeviceServices::PreUpdate(Engine& engine) {
  std::erase_if(children_, [this](const Child& c) {
    int exitCode = 0;
    // A process that is not ours counts as done with exit code 0, so its entry goes without a
    // notice.
    if (!ReapIfDone(c.pid, &exitCode)) return false;
    // xdg-open ends with 3 when it finds no tool for the address, 4 when the tool failed.
    if (exitCode != 0) {
      Log::Write("The opener ended with status " + std::to_string(exitCode) + " for " +
                 PrintableAddress(c.address));
      pendingNotice_ = CouldNotOpenNotice(c.address);
    }
    return true;
  });
  // Only one text is held: of several failures since the last frame, the latest shows.
  if (!pendingNotice_.empty()) {
    ToastNotice::Show(engine, pendingNotice_, 4.0f);
    pendingNotice_.clear();
  }
}

}  // namespace dl
