#pragma once
// The main menu ("MainMenu"). When the scene starts it resets the game clock and the audio pause
// a level may have left, starts the play-button and logo pulses, settles the flow flags and the
// interstitial of a return from a level, puts up the banner and the menu music, and shows the
// music and effects toggles as the audio utility's one sound flag stands. Every button of the menu
// calls one of the operations below; the settings, info and exit panels are grown by the menu's
// entry tween and then handed to their own handlers.
//
// Addresses are opened through the desktop's browser service, which refuses anything that is not
// a plain http(s) address.
#include <memory>
#include <string>

#include "core/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MainMenuHandler : public dl::Component {
 public:
  static constexpr float kPlayPulseScale = 0.95f;
  static constexpr float kPlayPulseSeconds = 0.75f;
  static constexpr float kLogoPulseScale = 0.95f;
  static constexpr float kLogoPulseSeconds = 5.0f;
  static constexpr double kCascadeStepSeconds = 0.05;

  static inline dl::Handle<MainMenuHandler> Instance;

  std::string RateUsAndriod;
  std::string MoreAppAndriod;
  dl::Handle<dl::Button> LeaderboardButton;
  dl::Handle<dl::GameObject> SettingButton;      // group; its children are the cascades' steps
  dl::Handle<dl::GameObject> Socialmediabutton;  // group of the single link buttons
  dl::Handle<dl::Image> Logo;
  dl::Handle<dl::GameObject> PlayButton;
  dl::Handle<dl::Text> NameText;
  dl::Handle<dl::GameObject> MainMenuPannel;
  dl::Handle<dl::GameObject> InfoPannel;  // carries InfoPannelHandler; first child is its content
  dl::Handle<dl::GameObject> TutorialPannel;
  dl::Handle<dl::GameObject> ChangeNamePannel;
  dl::Handle<dl::GameObject> LeaderBoardPannel;  // the leaderboard button shows its parent
  dl::Handle<dl::GameObject> SettingPanel;       // carries SettingPannelHandler
  dl::Handle<dl::GameObject> ExitPanel;          // carries ExitPannelHandler
  std::shared_ptr<GameData> Gdata;
  dl::Handle<dl::Button> EffectsButton;        // drawn as effects on
  dl::Handle<dl::Button> MusicButton;          // drawn as music on
  dl::Handle<dl::Button> EffectButtonDisable;  // drawn as effects off
  dl::Handle<dl::Button> MusicButtonDisable;   // drawn as music off
  bool musicStatus = true;
  bool effectStatus = true;
  // The maker's pages, opened by Fb, Twitter, YouTube and Privacy.
  std::string FacebookPage;
  std::string TwitterPage;
  std::string YouTubePage;
  std::string PrivacyPolicyPage;

  void Awake() override;
  void Start() override;

  void PlayButtonClick();
  void SettingsButtonClick();
  void SettingBtn();
  void OnGameSettingPannelShow();
  void Cross();
  void ShareButtonClick();
  void InfoButtonClick();
  void ExitButtonClick();
  void OnClickExitYes();
  void ChangeNameButtonClick();
  void UpdatePlayerName(const std::string& playerName);
  void TutorialButtonClick();
  void LeaderBoardButtonClick();
  void OnLeaderboardReadyToShow();
  void MoreGamesButtonClick();
  void RateUsButtonClick();
  void Fb();
  void Twitter();
  void YouTube();
  void Privacy();
  void MusicEnable();
  void EffectsEnable();

  // The button cascades: reveal or hide a group's children one at a time, 0.05 s apart, with
  // the group's own button disabled meanwhile. Nothing in the menu starts them; scenes may.
  void CountDown();
  void CountDownSettingButtonON();
  void CountDownSettingButtonOFF();
  void CountDownSocialMediaOff();

 private:
  dl::Task Reveal(dl::Handle<dl::GameObject> group);
  dl::Task Conceal(dl::Handle<dl::GameObject> group, bool waitFirst);
  void ShowTogglesFromSoundFlag();
  void OpenAddress(const std::string& address);
  void ShowLargeBanner();  // ShowBigBanner with the main-menu panels switch
};
