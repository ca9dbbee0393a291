#pragma once
// The front end's editor values kept as data (data/menus.json): the addresses the main menu
// opens, the share message, the tutorial's five pages, the info and leaderboard texts and the
// loading screen's tips. A missing or damaged file, or a field of the wrong kind, is logged and
// the built-in value is used, so the menu always builds.
#include <optional>
#include <string>
#include <vector>

struct MenuContent {
  static constexpr int kTutorialPages = 5;
  struct Page {
    std::string title;
    std::string body;
  };

  std::string rateUs, moreGames, facebook, twitter, youtube, privacy;
  std::string shareMessage;
  std::string playerNameLabel;
  int nameCharacterLimit = 16;
  std::vector<Page> tutorial;  // always kTutorialPages
  std::string infoTitle, infoBody, version;
  std::string leaderboardTitle, leaderboardBody;
  std::vector<std::string> loadingTips;

  static MenuContent BuiltIn();
  // Reads a document over the built-in values; each problem adds a line to *problems.
  static MenuContent FromJson(const std::string& text, std::vector<std::string>* problems = nullptr);
  // data/menus.json, read once; problems are logged.
  static const MenuContent& Shared();
};
