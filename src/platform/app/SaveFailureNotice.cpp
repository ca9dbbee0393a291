/*
 * Compares each store's failing state with the one kept from the last frame, and shows a toast
 * only on the change to failing.
 */
#include "platform/app/SaveFailureNotice.h"

#include "platform/device/ToastNotice.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

namespace dl {

std::string SaveFailureNotice::Message(const std::string& what, const std::string& reason) {
  return "Could not save your " + what + " (" + reason + "). Still trying.";
}

void SaveFailureNotice::Update(Engine& engine) {
  const Prefs& prefs = Prefs::Get();
  const Settings& settings = Settings::Get();
  if (prefs.failing() && !progressFailing_)
    ToastNotice::Show(engine, Message("progress", prefs.lastError()), kSeconds);
  else if (settings.failing() && !settingsFailing_)
    ToastNotice::Show(engine, Message("settings", settings.lastError()), kSeconds);
  // Updated after the comparison; a store that works again clears its flag, which lets a later
  // failure show.
  progressFailing_ = prefs.failing();
  settingsFailing_ = settings.failing();
}

}  // namespace dl
