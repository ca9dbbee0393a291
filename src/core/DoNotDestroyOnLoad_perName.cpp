/*
 * Awake checks the shared list before Start adds this object's name, so an object does not match
 * itself.
 */
#include "core/DoNotDestroyOnLoad_perName.h"

#include <algorithm>

#include "platform/engine/Engine.h"

void DoNotDestroyOnLoad_perName::Awake() {
  if (std::find(list.begin(), list.end(), gameObject()->name()) != list.end()) engine().Destroy(gameObject());
}

void DoNotDestroyOnLoad_perName::Start() {
  gameObject()->DontDestroyOnLoad();
  list.push_back(gameObject()->name());
}
