/*
 * Fetches an ad configuration document and prints a plain-text report of the settings it leads to.
 * InspectAdConfig downloads and parses it, turns each kind of failure into one line and an exit
 * code, and hands a good parse to PrintReport. PrintReport copies the record into a fresh GameData
 * and reads the two side by side: GameData for the value in force, the record for the raw text
 * behind it. Tables of member pointers tie each pair of fields together, and small helpers turn
 * one value at a time into a table cell.
 */
#include "ads/AdConfigInspector.h"

#include <iomanip>
#include <ostream>

#include <nlohmann/json.hpp>

#include "ads/RemoteAdConfig.h"

namespace {

// Quoted the JSON way, so stray blanks and control characters show.
// What the campaign switch makes the MainMenuToLevel placement do, given its interstitial switch.
std::string ShowCompaignEffect(const GameData& g) {
  // ShowCompaign alone decides whether there is a panel. PlayButtonInstertial only decides how
  // often it comes, so it is looked at second.
  if (!g.ShowCompaign) return "no panel at MainMenuToLevel";
  if (g.PlayButtonInstertial)
    return "panel in place of MainMenuToLevel interstitials (every other call, panel first)";
  return "panel on the first MainMenuToLevel call of a run only (its interstitial is off)";
}

// Invalid UTF-8 comes out as the replacement character. With the default error handler dump()
// would throw on it, and one bad byte in a downloaded value would end the report. The indent of -1
// keeps the result on one line, and a line break inside the text prints as \n.
std::string Quote(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The match is exact, including case and blanks: "admob" gives none ("admob"), which shows the
// reader the spelling that failed to match, while a missing key gives none (absent).
std::string NetworkName(const OptString& v) {
  if (!v) return "none (absent)";
  if (*v == "Admob") return "Admob (network A)";
  if (*v == "Unity") return "Unity (network B)";
  return "none (" + Quote(*v) + ")";
}

// The switch as the game reads it, with the raw text when that text was not exactly "true".
std::string SwitchState(bool on, const OptString& raw) {
  // The on flag is passed in and not worked out from the raw text, so the report follows what
  // CopyServerDataAds decided. The raw text only explains an off: a value of "True" that left the
  // switch off prints as off ("True").
  if (on) return "on";
  if (!raw) return "off (absent)";
  return "off (" + Quote(*raw) + ")";
}

// Keeps a missing key apart from an empty text: the first prints absent, the second a pair of
// quotes.
std::string TextValue(const OptString& v) {
  return v ? Quote(*v) : "absent";
}

// One interstitial row. The on, first and second members point into GameData and raw points into
// ServerDataAds, so a row needs an object of each type to be read.
struct Placement {
  const char* name;
  bool GameData::*on;
  OptString ServerDataAds::*raw;
  OptString GameData::*first;
  OptString GameData::*second;
};

// The two structs spell their fields differently, so the pairing is made by hand here.
// PlayButtonInstertial goes with PlayButtonInstertitial, and MenuButtonInstertial with
// MainMenuInstertitial. A wrong pair still compiles and would show one switch's state with
// another's raw text.
const Placement kPlacements[] = {
    {"MainMenuToLevel", &GameData::PlayButtonInstertial, &ServerDataAds::PlayButtonInstertitial,
     &GameData::FirstPriorityMainMenuToLevel, &GameData::SecondPriorityMainMenuToLevel},
    {"LevelToLoading", &GameData::LevelButtonInstertitial, &ServerDataAds::LevelButtonInstertitial,
     &GameData::FirstPriorityLevelToLoading, &GameData::SecondPriorityLevelToLoading},
    {"Pause", &GameData::PauseButtonInstertial, &ServerDataAds::PauseButtonInstertitial,
     &GameData::FirstPriorityPause, &GameData::SecondPriorityPause},
    {"LevelComplete", &GameData::LevelCompleteInstertial, &ServerDataAds::LevelCompleteInstertitial,
     &GameData::FirstPriorityLevelComplete, &GameData::SecondPriorityLevelComplete},
    {"LevelFail", &GameData::LevelFailInstertial, &ServerDataAds::LevelFailInstertitial,
     &GameData::FirstPriorityLevelFail, &GameData::SecondPriorityLevelFail},
    {"GamePlayToMainMenu", &GameData::MenuButtonInstertial, &ServerDataAds::MainMenuInstertitial,
     &GameData::FirstPriorityGamePlayToMainMenu, &GameData::SecondPriorityGamePlayToMainMenu},
};

// Like Placement but without networks, which the report states once for a whole table. The note is
// printed as it stands and has to be kept in step with the screens by hand.
struct Slot {
  const char* key;
  bool GameData::*on;
  OptString ServerDataAds::*raw;
  const char* note;
};

const Slot kBannerSlots[] = {
    {"GamePlayBanner", &GameData::GamePlayBanner, &ServerDataAds::GamePlayBanner, "while a level is played"},
    {"OtherBanner", &GameData::OtherBanner, &ServerDataAds::OtherBanner, "loading screens and main menu"},
};

const Slot kLargeBannerSlots[] = {
    {"FirstLoadingScreenNativeAd", &GameData::FirstLoadingScreenNativeAd,
     &ServerDataAds::FirstLoadingScreenNativeAd, "first loading screen of a run"},
    {"SecondLoadingScreenNativeAd", &GameData::SecondLoadingScreenNativeAd,
     &ServerDataAds::SecondLoadingScreenNativeAd, "every later loading screen"},
    {"MainMenuScreenNativeAd", &GameData::MainMenuScreenNativeAd, &ServerDataAds::MainMenuScreenNativeAd,
     "main menu settings, info and exit panels"},
    {"PausePanelNativeAd", &GameData::PausePanelNativeAd, &ServerDataAds::PausePanelNativeAd, "pause panel"},
    {"LevelCompletePanelNativeAd", &GameData::LevelCompletePanelNativeAd,
     &ServerDataAds::LevelCompletePanelNativeAd, "level-complete panel"},
    {"LevelFailPanelNativeAd", &GameData::LevelFailPanelNativeAd, &ServerDataAds::LevelFailPanelNativeAd,
     "level-failed panel"},
    {"CharacterSelectionScreenNativeAd", &GameData::CharacterSelectionScreenNativeAd,
     &ServerDataAds::CharacterSelectionScreenNativeAd, "stored only, no screen shows it"},
    {"ExitPanelNativeAd", &GameData::ExitPanelNativeAd, &ServerDataAds::ExitPanelNativeAd,
     "stored only, no screen shows it"},
};

// Takes a half-open range, so tables of different lengths share one loop.
void PrintSlots(std::ostream& out, const GameData& g, const ServerDataAds& r, const Slot* begin,
                const Slot* end) {
  for (const Slot* s = begin; s != end; ++s) {
    // setw holds for the next item only and is repeated for each cell. The longest key,
    // CharacterSelectionScreenNativeAd, has 32 characters and fits the 34 with two blanks to
    // spare. Longer text is not cut; it pushes the rest of its row to the right.
    out << "  " << std::left << std::setw(34) << s->key << std::setw(22) << SwitchState(g.*s->on, r.*s->raw)
        << s->note << "\n";
  }
}

// An empty list prints nothing, not even its title. Keys a and b follow the title as "a", "b".
void PrintList(std::ostream& out, const char* title, const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  out << title;
  for (size_t i = 0; i < keys.size(); ++i) out << (i ? ", " : " ") << Quote(keys[i]);
  out << "\n";
}

// parse.record must hold a value, since it is dereferenced unchecked; InspectAdConfig returns
// before this call when it does not.
void PrintReport(std::ostream& out, const std::string& url, const ServerDataAdsParse& parse) {
  const ServerDataAds& r = *parse.record;
  // Starts from a default GameData, so nothing from an earlier configuration shows in the report.
  GameData g;
  CopyServerDataAds(r, g);

  out << "Ad configuration " << url << "\n\n";
  // std::left stays in force on the stream, and the rows below rely on it. The heading is 22 wide
  // to match the rows' two blanks plus a 20-wide name.
  out << std::left << std::setw(22) << "Interstitials" << std::setw(22) << "switch" << std::setw(22)
      << "first"
      << "second\n";
  for (const Placement& p : kPlacements) {
    out << "  " << std::setw(20) << p.name << std::setw(22) << SwitchState(g.*p.on, r.*p.raw) << std::setw(22)
        << NetworkName(g.*p.first) << NetworkName(g.*p.second) << "\n";
  }
  out << "  " << std::setw(20) << "Rewarded videos" << std::setw(22)
      << SwitchState(g.RewardedVideoServer, r.Rewarded) << std::setw(22)
      << NetworkName(g.FirstPriorityRewarded) << NetworkName(g.SecondPriorityRewarded) << "\n\n";

  out << "Banner network: " << NetworkName(g.FirstPriorityBanner)
      << " (SecondPriorityBanner is stored, never tried: " << NetworkName(g.SecondPriorityBanner) << ")\n";
  PrintSlots(out, g, r, std::begin(kBannerSlots), std::end(kBannerSlots));
  out << "\nLarge-banner slots (always network A)\n";
  PrintSlots(out, g, r, std::begin(kLargeBannerSlots), std::end(kLargeBannerSlots));

  out << "\nCampaign\n";
  out << "  " << std::setw(34) << "ShowCompaign" << std::setw(22)
      << SwitchState(g.ShowCompaign, r.ShowCompaign) << ShowCompaignEffect(g) << "\n";
  out << "  " << std::setw(34) << "GPtoMM" << std::setw(22) << SwitchState(g.GPtoMM, r.GPtoMM)
      << "panel in place of every GamePlayToMainMenu interstitial\n";
  out << "  " << std::setw(34) << "CompaignName" << TextValue(g.CompaignName) << "\n";
  out << "  " << std::setw(34) << "CompaignURL" << TextValue(g.CompaignURL) << "\n";
  out << "  " << std::setw(34) << "CompaignImgURL" << TextValue(g.CompaignImgUrl) << "\n";

  // The blank line is written only when at least one of the lists will print.
  if (!parse.missingKeys.empty() || !parse.unknownKeys.empty()) out << "\n";
  PrintList(out, "Missing keys (read as off, or no network):", parse.missingKeys);
  PrintList(out, "Ignored keys (not read by the game; key names are case-sensitive):", parse.unknownKeys);
}

}  // namespace

int InspectAdConfig(const std::string& url, std::ostream& out, std::ostream& err,
                    const dl::HttpOptions& options) {
  const DownloadedServerDataAds got = _download_serialized_json_data(url, options);
  // The order of the three checks settles the exit code. The record is looked at last, so a failed
  // download or an empty body returns 1 whatever the parse holds, and 2 is left for a document
  // that arrived with content but was refused.
  if (!got.download.ok) {
    err << "ad configuration " << url << " could not be downloaded: " << got.download.error
        << " (the game would switch every ad off)\n";
    return 1;
  }
  if (got.emptyBody) {
    err << "ad configuration " << url << " is empty (the game would switch every ad off)\n";
    return 1;
  }
  if (!got.parse.record) {
    err << "ad configuration " << url << " is refused: " << got.parse.error
        << " (the game would keep its previous ad settings and not fetch the campaign picture)\n";
    return 2;
  }
  PrintReport(out, url, got.parse);
  return 0;
}

// Uses the options from AdConfigHttpOptions(); the longer overload lets a caller choose others.
int InspectAdConfig(const std::string& url, std::ostream& out, std::ostream& err) {
  return InspectAdConfig(url, out, err, AdConfigHttpOptions());
}
