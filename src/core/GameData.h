#pragma once
// The one game-state record of a run: progress, coins, the player's name, the advertising
// switches and network priorities, and the cross-promotion campaign. Every screen and manager
// refers to the same instance and changes it in place.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

using OptString = std::optional<std::string>;  // the record's strings may be null

// The progress members of a stored record. A member the record lacks reads as a fresh record has
// it (0, nothing owned); one that is stored but unreadable is absent here, so the live value stays.
struct StoredProgress {
  enum class Status {
    kNothing,   // empty text or JSON null: nothing was ever saved
    kUnusable,  // not JSON, not a JSON object, or an object of none of the record's members
    kRead,      // an object: the members below were taken from it
  };
  Status status = Status::kNothing;
  std::string error;  // kUnusable: why
  std::optional<int> LevelCompleted, WeaponSelected, Coins;
  std::optional<std::vector<bool>> CheckUnlockWeapon;
  // Members of the wrong type or out of range, one line each ("member Gems is not an integer"),
  // and owned flags that are not true or false (each reads as not owned).
  std::vector<std::string> skipped;
  // A progress member, or one of the owned flags, was stored but unreadable: saving over the text
  // would lose it.
  bool lostProgress = false;
};

struct GameData {
  // Progress and player.
  int LevelCompleted = 0;
  int WeaponSelected = 0;
  std::vector<bool> CheckUnlockWeapon;
  int TotalScores = 0;
  int Coins = 0;
  int Gems = 0;
  OptString PlayerName;
  bool SetPlayerName = false;

  // Network priorities: "Admob" (network A) or "Unity" (network B); anything else picks none.
  OptString FirstPriorityMainMenuToLevel, SecondPriorityMainMenuToLevel;
  OptString FirstPriorityLevelToLoading, SecondPriorityLevelToLoading;
  OptString FirstPriorityPause, SecondPriorityPause;
  OptString FirstPriorityLevelComplete, SecondPriorityLevelComplete;
  OptString FirstPriorityLevelFail, SecondPriorityLevelFail;
  OptString FirstPriorityGamePlayToMainMenu, SecondPriorityGamePlayToMainMenu;
  OptString FirstPriorityBanner, SecondPriorityBanner;
  OptString FirstPriorityRewarded, SecondPriorityRewarded;

  // Advertising switches.
  bool PlayButtonInstertial = false;
  bool LevelButtonInstertitial = false;
  bool LevelCompleteInstertial = false;
  bool LevelFailInstertial = false;
  bool PauseButtonInstertial = false;
  bool MenuButtonInstertial = false;
  bool GamePlayBanner = false;
  bool OtherBanner = false;
  bool RewardedVideoServer = false;
  bool FirstLoadingScreenNativeAd = false;
  bool MainMenuScreenNativeAd = false;
  bool CharacterSelectionScreenNativeAd = false;
  bool SecondLoadingScreenNativeAd = false;
  bool PausePanelNativeAd = false;
  bool LevelCompletePanelNativeAd = false;
  bool LevelFailPanelNativeAd = false;
  bool ExitPanelNativeAd = false;

  // Cross promotion.
  OptString CompaignName;
  OptString CompaignURL;
  OptString CompaignImgUrl;
  bool ShowCompaign = false;
  bool GPtoMM = false;

  // A stored array may be shorter than the weapon list: a missing entry reads as not owned,
  // and owning it grows the array, so no reader ever indexes past the end.
  bool IsWeaponOwned(int index) const;
  void SetWeaponOwned(int index);

  // Counters saturate at the int32 limits rather than wrapping.
  void AddCoins(int delta);
  void AddScore(int delta);
  static int SaturatingAdd(int a, int b);

  // JSON text of the whole record, one member per field, named as the field.
  std::string ToJson() const;
  // Parses a stored record. Missing members keep this type's defaults; a member of the wrong
  // type or out of range fails the whole parse. Returns nullopt for empty text or JSON null;
  // sets *error (when given) and returns nullopt for text that is not a valid record.
  static std::optional<GameData> FromJson(const std::string& text, std::string* error = nullptr);
  // The lenient read used when progress is restored: a member of the wrong type is skipped and
  // reported, and the other members are still taken; the owned weapons are read flag by flag.
  static StoredProgress ReadProgress(const std::string& text);

  // The record's starting values, kept as data (data/gamedata.json).
  static GameData FromAsset(const std::string& path);
  static GameData DefaultAsset();
};

void to_json(nlohmann::json& j, const GameData& d);
void from_json(const nlohmann::json& j, GameData& d);
