/*
 * Ties saving to the engine's life: the per-frame flush respects a held settings save, while
 * FlushAll(), also run on destruction, does not.
 */
#include "platform/prefs/PrefsSystem.h"

#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

namespace dl {

PrefsSystem::~PrefsSystem() {
  FlushAll();
}

void PrefsSystem::LateUpdate(Engine&) {
  Prefs::Get().Flush();
  if (!Settings::Get().savingHeld()) Settings::Get().Flush();
}

void PrefsSystem::FlushAll() {
  Prefs::Get().Flush();
  Settings::Get().Flush();
}

}  // namespace dl
