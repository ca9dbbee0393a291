#include "core/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"

using nlohmann::json;

namespace {

constexpr int kMaxJsonDepth = 32;

// Every field, in declaration order, with its member name.
template <class Record, class F>
void VisitFields(Record& d, F&& f) {
  // The string is the key in stored records. A field without a line here is neither saved nor
  // restored, and a renamed key makes existing records read as if the member were missing.
  f("LevelCompleted", d.LevelCompleted);
  f("WeaponSelected", d.WeaponSelected);
  f("CheckUnlockWeapon", d.CheckUnlockWeapon);
  f("TotalScores", d.TotalScores);
  f("Coins", d.Coins);
  f("Gems", d.Gems);
  f("PlayerName", d.PlayerName);
  f("SetPlayerName", d.SetPlayerName);
  f("FirstPriorityMainMenuToLevel", d.FirstPriorityMainMenuToLevel);
  f("SecondPriorityMainMenuToLevel", d.SecondPriorityMainMenuToLevel);
  f("FirstPriorityLevelToLoading", d.FirstPriorityLevelToLoading);
  f("SecondPriorityLevelToLoading", d.SecondPriorityLevelToLoading);
  f("FirstPriorityPause", d.FirstPriorityPause);
  f("SecondPriorityPause", d.SecondPriorityPause);
  f("FirstPriorityLevelComplete", d.FirstPriorityLevelComplete);
  f("SecondPriorityLevelComplete", d.SecondPriorityLevelComplete);
  f("FirstPriorityLevelFail", d.FirstPriorityLevelFail);
  f("SecondPriorityLevelFail", d.SecondPriorityLevelFail);
  f("FirstPriorityGamePlayToMainMenu", d.FirstPriorityGamePlayToMainMenu);
  f("SecondPriorityGamePlayToMainMenu", d.SecondPriorityGamePlayToMainMenu);
  f("FirstPriorityBanner", d.FirstPriorityBanner);
  f("SecondPriorityBanner", d.SecondPriorityBanner);
  f("FirstPriorityRewarded", d.FirstPriorityRewarded);
  f("SecondPriorityRewarded", d.SecondPriorityRewarded);
  f("PlayButtonInstertial", d.PlayButtonInstertial);
  f("LevelButtonInstertitial", d.LevelButtonInstertitial);
  f("LevelCompleteInstertial", d.LevelCompleteInstertial);
  f("LevelFailInstertial", d.LevelFailInstertial);
  f("PauseButtonInstertial", d.PauseButtonInstertial);
  f("MenuButtonInstertial", d.MenuButtonInstertial);
  f("GamePlayBanner", d.GamePlayBanner);
  f("OtherBanner", d.OtherBanner);
  f("RewardedVideoServer", d.RewardedVideoServer);
  f("FirstLoadingScreenNativeAd", d.FirstLoadingScreenNativeAd);
  f("MainMenuScreenNativeAd", d.MainMenuScreenNativeAd);
  f("CharacterSelectionScreenNativeAd", d.CharacterSelectionScreenNativeAd);
  f("SecondLoadingScreenNativeAd", d.SecondLoadingScreenNativeAd);
  f("PausePanelNativeAd", d.PausePanelNativeAd);
  f("LevelCompletePanelNativeAd", d.LevelCompletePanelNativeAd);
  f("LevelFailPanelNativeAd", d.LevelFailPanelNativeAd);
  f("ExitPanelNativeAd", d.ExitPanelNativeAd);
  f("CompaignName", d.CompaignName);
  f("CompaignURL", d.CompaignURL);
  f("CompaignImgUrl", d.CompaignImgUrl);
  f("ShowCompaign", d.ShowCompaign);
  f("GPtoMM", d.GPtoMM);
}

// The visitor's callbacks choose an overload by field type, so a field of a new type needs both a
// Write and a Read.
void Write(json& out, int v) {
  out = v;
}
void Write(json& out, bool v) {
  out = v;
}
void Write(json& out, const OptString& v) {
  // An unset string is written as null, which keeps it distinct from an empty one when read back.
  out = v ? json(*v) : json(nullptr);
}
void Write(json& out, const std::vector<bool>& v) {
  out = v;
}

// The message ends up in FromJson's error, in ReadProgress's skipped list or in FromAsset's log
// line.
[[noreturn]] void Fail(const char* name, const char* want) {
  throw std::runtime_error(std::string("member ") + name + " is not " + want);
}

void Read(const char* name, const json& in, int& v) {
  // get<int>() would silently wrap a 64-bit or fractional value. A whole number written with a
  // fraction (700.0, as some JSON writers do) is still that number.
  long long wide = 0;
  if (in.is_number_integer()) {
    // Capping comes before the signed conversion, because 18446744073709551615 would otherwise
    // turn into -1 and be accepted. The cap of 2^40 is still outside the 32-bit range, so such a
    // value fails below.
    wide =
        in.is_number_unsigned()
            ? static_cast<long long>(std::min<unsigned long long>(in.get<unsigned long long>(), 1ULL << 40))
            : in.get<long long>();
  } else if (in.is_number_float()) {
    const double d = in.get<double>();
    // 700.5 fails the whole-number test; 1e15 passes it but fails the size test, which keeps the
    // conversion to long long in range.
    if (d != std::floor(d) || std::fabs(d) > 1e12) Fail(name, "an integer");
    wide = static_cast<long long>(d);
  } else {
    Fail(name, "an integer");
  }
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
    Fail(name, "a 32-bit integer");
  // The field is assigned only after every check, so a rejected value leaves it unchanged.
  v = static_cast<int>(wide);
}
void Read(const char* name, const json& in, bool& v) {
  if (!in.is_boolean()) Fail(name, "true or false");
  v = in.get<bool>();
}
void Read(const char* name, const json& in, OptString& v) {
  if (in.is_null()) {
    v.reset();
  } else if (in.is_string()) {
    v = in.get<std::string>();
  } else {
    Fail(name, "a string or null");
  }
}
void Read(const char* name, const json& in, std::vector<bool>& v) {
  // Null reads as an empty list, after which only weapon 0 counts as owned.
  if (in.is_null()) {
    v.clear();
    return;
  }
  if (!in.is_array()) Fail(name, "an array of booleans");
  // Elements are gathered in a temporary, so [true, 1] fails without leaving a half-filled field.
  std::vector<bool> out;
  out.reserve(in.size());
  for (const auto& e : in) {
    if (!e.is_boolean()) Fail(name, "an array of booleans");
    out.push_back(e.get<bool>());
  }
  v = std::move(out);
}

// Parses text into a document, refusing nesting deep enough to make copies recurse too far.
json ParseCapped(const std::string& text) {
  bool tooDeep = false;
  json::parser_callback_t cb = [&](int depth, json::parse_event_t, json&) {
    // Once the reported depth exceeds 32 the flag stays set, and the callback has the parser
    // discard what follows instead of storing it.
    if (depth > kMaxJsonDepth) tooDeep = true;
    return !tooDeep;
  };
  json doc = json::parse(text, cb);
  // Discarding does not make the parser throw, so without this check a truncated document would
  // pass for a complete one.
  if (tooDeep) throw std::runtime_error("document nested too deeply");
  return doc;
}

}  // namespace

void to_json(json& j, const GameData& d) {
  j = json::object();
  VisitFields(d, [&](const char* name, const auto& v) { Write(j[name], v); });
}

void from_json(const json& j, GameData& d) {
  if (!j.is_object()) throw std::runtime_error("record is not a JSON object");
  // A missing member leaves d's present value alone, which lets callers supply their own defaults.
  // A throw can leave d partly filled, so callers must then drop it.
  VisitFields(d, [&](const char* name, auto& v) {
    auto it = j.find(name);
    if (it != j.end()) Read(name, *it, v);
  });
}

bool GameData::IsWeaponOwned(int index) const {
  if (index == 0) return true;  // the starting weapon is never sold
  // The range tests come first, so the short circuit keeps a bad index from reaching the vector.
  return index >= 0 && static_cast<size_t>(index) < CheckUnlockWeapon.size() && CheckUnlockWeapon[index];
}

void GameData::SetWeaponOwned(int index) {
  if (index < 0) return;
  // Owning index 7 in a list of 5 grows it to 8, with 5 and 6 not owned.
  if (static_cast<size_t>(index) >= CheckUnlockWeapon.size()) CheckUnlockWeapon.resize(index + 1, false);
  CheckUnlockWeapon[index] = true;
}

int GameData::SaturatingAdd(int a, int b) {
  // The sum is taken in 64 bits because int overflow is undefined behaviour: 2147483647 plus 50
  // stays at 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void GameData::AddCoins(int delta) {
  // Only the int limits apply, not a floor at zero: 20 coins and a delta of -50 give -30.
  Coins = SaturatingAdd(Coins, delta);
}
void GameData::AddScore(int delta) {
  TotalScores = SaturatingAdd(TotalScores, delta);
}

std::string GameData::ToJson() const {
  // The player's name may hold broken UTF-8 (typed or scripted text); dump() would throw on it
  // and the save would be lost, so such bytes are written as U+FFFD instead.
  return json(*this).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Blank text and JSON null leave *error untouched, so a caller that clears it first can tell no
// save from a bad one.
std::optional<GameData> GameData::FromJson(const std::string& text, std::string* error) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;  // nothing stored
  try {
    json doc = ParseCapped(text);
    if (doc.is_null()) return std::nullopt;
    // Parsing fills a fresh record, so a failure exposes no partial data.
    GameData d;
    from_json(doc, d);
    return d;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

namespace {

// The owned flags one by one: an element that is not true or false reads as not owned and is
// reported, so one bad entry never takes the other weapons away.
std::vector<bool> ReadOwnedFlags(const json& in, std::vector<std::string>& skipped) {
  std::vector<bool> out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const json& e = in[i];
    if (!e.is_boolean())
      skipped.push_back("element " + std::to_string(i) + " of member CheckUnlockWeapon is not true or false");
    out.push_back(e.is_boolean() && e.get<bool>());
  }
  return out;
}

bool HoldsARecordMember(const json& doc) {
  bool any = false;
  GameData probe;
  VisitFields(probe, [&](const char* name, auto&) { any = any || doc.contains(name); });
  return any;
}

}  // namespace

StoredProgress GameData::ReadProgress(const std::string& text) {
  StoredProgress out;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return out;  // nothing stored
  json doc;
  try {
    doc = ParseCapped(text);
  } catch (const std::exception& e) {
    out.status = StoredProgress::Status::kUnusable;
    out.error = e.what();
    return out;
  }
  if (doc.is_null()) return out;
  if (!doc.is_object()) {
    out.status = StoredProgress::Status::kUnusable;
    out.error = "record is not a JSON object";
    return out;
  }
  // An object of other members ({"data": ...}) is something else stored under the key, not a
  // record that lost everything: reading it would reset the progress to nothing.
  if (!HoldsARecordMember(doc)) {
    out.status = StoredProgress::Status::kUnusable;
    out.error = "the object holds none of the record's members";
    return out;
  }
  out.status = StoredProgress::Status::kRead;
  // Every member is read on its own, so one of the wrong type costs only itself. A member that
  // is absent reads as a fresh record has it (no levels, no coins, nothing owned).
  GameData scratch;
  std::vector<std::string> bad;
  VisitFields(scratch, [&](const char* name, auto& v) {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    const std::string_view n = name;
    const bool progress =
        n == "LevelCompleted" || n == "WeaponSelected" || n == "CheckUnlockWeapon" || n == "Coins";
    if (n == "CheckUnlockWeapon" && it->is_array()) {
      const size_t before = out.skipped.size();
      scratch.CheckUnlockWeapon = ReadOwnedFlags(*it, out.skipped);
      if (out.skipped.size() != before) out.lostProgress = true;
      return;
    }
    try {
      Read(name, *it, v);
    } catch (const std::exception& e) {
      out.skipped.push_back(e.what());
      bad.push_back(name);
      if (progress) out.lostProgress = true;
    }
  });
  auto good = [&](std::string_view n) { return std::find(bad.begin(), bad.end(), n) == bad.end(); };
  if (good("LevelCompleted")) out.LevelCompleted = scratch.LevelCompleted;
  if (good("WeaponSelected")) out.WeaponSelected = scratch.WeaponSelected;
  if (good("CheckUnlockWeapon")) out.CheckUnlockWeapon = scratch.CheckUnlockWeapon;
  if (good("Coins")) out.Coins = scratch.Coins;
  return out;
}

GameData GameData::DefaultAsset() {
  GameData d;
  // Slot 0 is owned, in line with IsWeaponOwned's rule for index 0.
  d.CheckUnlockWeapon = {true, false, false, false, false};
  d.Coins = 300;
  return d;
}

GameData GameData::FromAsset(const std::string& path) {
  // Only a regular file of a sane size: a FIFO in its place would block the start for ever.
  std::string text, why;
  if (dl::AtomicFile::Read(path, text, 1u << 20, &why) != dl::ReadStatus::Ok) {
    dl::Log::Write("Game data asset " + path + " is missing or unreadable" +
                   (why.empty() ? "" : " (" + why + ")") + "; using built-in starting values");
    return DefaultAsset();
  }
  std::string error;
  GameData start = DefaultAsset();
  try {
    json doc = ParseCapped(text);
    from_json(doc, start);
  } catch (const std::exception& e) {
    dl::Log::Write("Game data asset " + path + " is not valid (" + e.what() +
                   "); using built-in starting values");
    return DefaultAsset();
  }
  return start;
}
