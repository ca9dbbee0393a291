#pragma once
// The phone's services on the desktop: open an address in the browser, quit the application,
// and share a text. Reached as engine.GetSystem<dl::DeviceServices>().
//
// Opening: only addresses that IsOpenableWebAddress accepts go further; they are handed to the
// launcher as the argument vector {"xdg-open", address}. A new service has no launcher, so tests
// and headless runs record the request and start nothing; a windowed app calls
// UseSystemBrowser() to start xdg-open for real (posix_spawn, no shell).
//
// Sharing: a desktop has no share sheet. The message goes to the clipboard and a short
// "Copied to clipboard" notice shows, so the player can paste it wherever they like.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Clipboard.h"
#include "platform/engine/System.h"

namespace dl {

class DeviceServices : public System {
 public:
  static constexpr const char* kOpener = "xdg-open";
  static constexpr const char* kCopiedNotice = "Copied to clipboard";

  // Starts a program from an argument vector; returns whether it started (reason in *error).
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

  enum class OpenResult {
    Launched,  // handed to the launcher, which started it
    Recorded,  // accepted, but this run has no launcher (tests, headless)
    Refused,   // not an openable web address: nothing started
    Failed,    // the launcher could not start the opener
  };

  // The game keeps running whatever happens; every outcome is logged. When the opener cannot be
  // started, or ends saying it found nothing to open with, the player gets a notice
  // (CouldNotOpenNotice) on the next frame.
  OpenResult OpenURL(std::string_view address);
  static std::string CouldNotOpenNotice(std::string_view address);
  // The normal quit path: components get OnApplicationQuit, progress is saved.
  void QuitApplication(Engine& engine);
  void Share(Engine& engine, std::string_view message);

  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  // Start the desktop's opener (xdg-open) for accepted addresses.
  void UseSystemBrowser();
  bool hasLauncher() const { return static_cast<bool>(launcher_); }

  // Every accepted request's argument vector, in order (launched or only recorded).
  const std::vector<std::vector<std::string>>& openRequests() const { return openRequests_; }
  int refusedCount() const { return refused_; }
  Clipboard& clipboard() { return clipboard_; }
  const std::string& lastShared() const { return lastShared_; }
  int shareCount() const { return shares_; }

  // Collects opener processes that have finished and shows the notice of one that failed.
  void PreUpdate(Engine& engine) override;

 private:
  Launcher launcher_;
  std::vector<std::vector<std::string>> openRequests_;
  struct Child {
    pid_t pid;
    std::string address;
  };
  std::vector<Child> children_;
  std::string pendingNotice_;
  Clipboard clipboard_;
  std::string lastShared_;
  int refused_ = 0;
  int shares_ = 0;
};

}  // namespace dl
