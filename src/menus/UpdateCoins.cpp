#include "menus/UpdateCoins.h"

#include <string>

#include "core/GameManager.h"
#include "platform/prefs/Prefs.h"

void UpdateCoins::Start() {
  if (!coinText) return;
  // The old "score" key is shown for an instant and replaced by the record's balance at once.
  coinText->text = std::to_string(dl::Prefs::Get().GetInt("score"));
  DL_ASSERT(GameManager::Instance && GameManager::Instance->Gdata, "a coin label needs GameManager's record");
  coinText->text = std::to_string(GameManager::Instance->Gdata->Coins);
}
