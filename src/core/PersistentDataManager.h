#pragma once
// Makes progress survive a restart: the whole record is stored as JSON under "GameData", and
// at start-up the four progress fields are restored from it.
#include <memory>

#include "core/GameData.h"
#include "platform/engine/Component.h"

class PersistentDataManager : public dl::Component {
 public:
  static constexpr const char* kKey = "GameData";

  std::shared_ptr<GameData> gameData;
  static inline dl::Handle<PersistentDataManager> instance;

  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;

  void LoadData();
  void SaveData();

 private:
  // Makes this manager the single live one; a later copy destroys its whole object.
  bool GetInstance();
  // A stored record that could not be read in full is copied to a file of its own before the
  // next save replaces it.
  void KeepStoredTextAside();
};
