/*
 * Turns the text of the remote ad configuration into a record of optional texts and writes that
 * record into GameData. One table ties each document key to its source field, its target field and
 * its copying rule, and both passes walk it, so parsing and copying cannot disagree about which
 * keys exist. ParseServerDataAds either yields a complete record or refuses the document with a
 * reason. CopyServerDataAds runs afterwards on an accepted record and applies the switch rule, so
 * the texts "true" and "false" stay plain text until then.
 */
#include "ads/ServerDataAds.h"

#include <algorithm>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

using K = AdConfigKey::Kind;
using SD = ServerDataAds;
using GD = GameData;

// The three builders fill exactly one of the two target pointers and leave the other null.
// CopyServerDataAds picks the pointer by kind, so a kind paired with the wrong pointer would
// dereference a null member pointer.
constexpr AdConfigKey Network(const char* key, OptString SD::*src, OptString GD::*dst) {
  return {key, src, K::kNetwork, dst, nullptr};
}
constexpr AdConfigKey Switch(const char* key, OptString SD::*src, bool GD::*dst) {
  return {key, src, K::kSwitch, nullptr, dst};
}
constexpr AdConfigKey Text(const char* key, OptString SD::*src, OptString GD::*dst) {
  return {key, src, K::kText, dst, nullptr};
}

// Converts a member's value to the record's text. False means the value cannot be text.
bool ToText(const json& v, OptString& out) {
  // The text "true" and the bare value true both end as "true", the number 1 ends as "1" (which
  // leaves a switch off), and null ends as an absent value. Objects and arrays fall to the default
  // branch and leave the output untouched.
  switch (v.type()) {
    case json::value_t::string:
      out = v.get<std::string>();
      return true;
    case json::value_t::null:
      out.reset();
      return true;
    case json::value_t::boolean:
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      // dump() is locale-independent; integers past 64 bits were already read as doubles.
      out = v.dump();
      return true;
    default:
      return false;
  }
}

}  // namespace

// The array size is part of the type, and an initialiser that is too short still compiles: the
// remaining rows would hold null keys and pointers. Change the size together with the rows. Some
// targets are spelled differently from their keys, for example MainMenuInstertitial goes to
// MenuButtonInstertial and Rewarded to RewardedVideoServer, so a row cannot be derived from its
// key.
const std::array<AdConfigKey, 38> kAdConfigKeys = {{
    Network("FirstPriorityMainMenuToLevel", &SD::FirstPriorityMainMenuToLevel,
            &GD::FirstPriorityMainMenuToLevel),
    Network("SecondPriorityMainMenuToLevel", &SD::SecondPriorityMainMenuToLevel,
            &GD::SecondPriorityMainMenuToLevel),
    Network("FirstPriorityLevelToLoading", &SD::FirstPriorityLevelToLoading,
            &GD::FirstPriorityLevelToLoading),
    Network("SecondPriorityLevelToLoading", &SD::SecondPriorityLevelToLoading,
            &GD::SecondPriorityLevelToLoading),
    Network("FirstPriorityPause", &SD::FirstPriorityPause, &GD::FirstPriorityPause),
    Network("SecondPriorityPause", &SD::SecondPriorityPause, &GD::SecondPriorityPause),
    Network("FirstPriorityLevelComplete", &SD::FirstPriorityLevelComplete, &GD::FirstPriorityLevelComplete),
    Network("SecondPriorityLevelComplete", &SD::SecondPriorityLevelComplete,
            &GD::SecondPriorityLevelComplete),
    Network("FirstPriorityLevelFail", &SD::FirstPriorityLevelFail, &GD::FirstPriorityLevelFail),
    Network("SecondPriorityLevelFail", &SD::SecondPriorityLevelFail, &GD::SecondPriorityLevelFail),
    Network("FirstPriorityGamePlayToMainMenu", &SD::FirstPriorityGamePlayToMainMenu,
            &GD::FirstPriorityGamePlayToMainMenu),
    Network("SecondPriorityGamePlayToMainMenu", &SD::SecondPriorityGamePlayToMainMenu,
            &GD::SecondPriorityGamePlayToMainMenu),
    Network("FirstPriorityRewarded", &SD::FirstPriorityRewarded, &GD::FirstPriorityRewarded),
    Network("SecondPriorityRewarded", &SD::SecondPriorityRewarded, &GD::SecondPriorityRewarded),
    Network("FirstPriorityBanner", &SD::FirstPriorityBanner, &GD::FirstPriorityBanner),
    Network("SecondPriorityBanner", &SD::SecondPriorityBanner, &GD::SecondPriorityBanner),
    Switch("PlayButtonInstertitial", &SD::PlayButtonInstertitial, &GD::PlayButtonInstertial),
    Switch("LevelButtonInstertitial", &SD::LevelButtonInstertitial, &GD::LevelButtonInstertitial),
    Switch("PauseButtonInstertitial", &SD::PauseButtonInstertitial, &GD::PauseButtonInstertial),
    Switch("LevelCompleteInstertitial", &SD::LevelCompleteInstertitial, &GD::LevelCompleteInstertial),
    Switch("LevelFailInstertitial", &SD::LevelFailInstertitial, &GD::LevelFailInstertial),
    Switch("MainMenuInstertitial", &SD::MainMenuInstertitial, &GD::MenuButtonInstertial),
    Switch("Rewarded", &SD::Rewarded, &GD::RewardedVideoServer),
    Switch("GamePlayBanner", &SD::GamePlayBanner, &GD::GamePlayBanner),
    Switch("OtherBanner", &SD::OtherBanner, &GD::OtherBanner),
    Switch("FirstLoadingScreenNativeAd", &SD::FirstLoadingScreenNativeAd, &GD::FirstLoadingScreenNativeAd),
    Switch("MainMenuScreenNativeAd", &SD::MainMenuScreenNativeAd, &GD::MainMenuScreenNativeAd),
    Switch("CharacterSelectionScreenNativeAd", &SD::CharacterSelectionScreenNativeAd,
           &GD::CharacterSelectionScreenNativeAd),
    Switch("SecondLoadingScreenNativeAd", &SD::SecondLoadingScreenNativeAd, &GD::SecondLoadingScreenNativeAd),
    Switch("PausePanelNativeAd", &SD::PausePanelNativeAd, &GD::PausePanelNativeAd),
    Switch("LevelCompletePanelNativeAd", &SD::LevelCompletePanelNativeAd, &GD::LevelCompletePanelNativeAd),
    Switch("LevelFailPanelNativeAd", &SD::LevelFailPanelNativeAd, &GD::LevelFailPanelNativeAd),
    Switch("ExitPanelNativeAd", &SD::ExitPanelNativeAd, &GD::ExitPanelNativeAd),
    Text("CompaignName", &SD::CompaignName, &GD::CompaignName),
    Text("CompaignURL", &SD::CompaignURL, &GD::CompaignURL),
    Text("CompaignImgURL", &SD::CompaignImgURL, &GD::CompaignImgUrl),
    Switch("ShowCompaign", &SD::ShowCompaign, &GD::ShowCompaign),
    Switch("GPtoMM", &SD::GPtoMM, &GD::GPtoMM),
}};

ServerDataAdsParse ParseServerDataAds(std::string_view text) {
  ServerDataAdsParse out;
  bool tooDeep = false;
  // The callback runs before a container is kept; discarding the deep one means the parsed tree
  // never holds it, while the (iterative) parser still checks the rest of the text.
  json::parser_callback_t cap = [&tooDeep](int depth, json::parse_event_t event, json&) {
    // Depth counts the containers already open, so the outermost object arrives with depth 0. With
    // a cap of 16, sixteen nested levels pass (depths 0 to 15) and the seventeenth, at depth 16,
    // trips the flag.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kAdConfigMaxDepth) {
      tooDeep = true;
    }
    // Once the flag is set, every later event is discarded as well, so nothing more is added to
    // the tree.
    return !tooDeep;
  };
  const json doc = json::parse(text.begin(), text.end(), cap, /*allow_exceptions=*/false);
  // This test comes before the others because discarding the enclosing containers spoils the root
  // value too, and a later test would then report the wrong reason.
  if (tooDeep) {
    out.error = "nested more than " + std::to_string(kAdConfigMaxDepth) + " levels deep";
    return out;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value instead of a throw.
  if (doc.is_discarded()) {
    out.error = "not valid JSON";
    return out;
  }
  if (doc.is_null()) {
    out.error = "the document is null";
    return out;
  }
  if (!doc.is_object()) {
    out.error = std::string("the document is a JSON ") + doc.type_name() + ", not an object";
    return out;
  }

  // Filled locally and moved out only at the end, so a refusal halfway through leaves no partly
  // read record behind.
  ServerDataAds record;
  for (const AdConfigKey& k : kAdConfigKeys) {
    const auto it = doc.find(k.key);
    // A missing key keeps its field absent and is reported. A key present with null also gives an
    // absent field, but is not listed as missing.
    if (it == doc.end()) {
      out.missingKeys.emplace_back(k.key);
      continue;
    }
    if (!ToText(*it, record.*k.source)) {
      out.error = std::string("member ") + k.key + " is a JSON " + it->type_name() + ", not text";
      // A refused document reports only its error, so the keys gathered so far are dropped.
      out.missingKeys.clear();
      return out;
    }
  }
  // Key comparison is exact: a document with "rewarded" instead of "Rewarded" lists the first as
  // unknown and the second as missing, and is still accepted.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const bool known = std::any_of(kAdConfigKeys.begin(), kAdConfigKeys.end(),
                                   [&key](const AdConfigKey& k) { return key == k.key; });
    if (!known) out.unknownKeys.push_back(key);
  }
  out.record = std::move(record);
  return out;
}

void CopyServerDataAds(const ServerDataAds& record, GameData& gdata) {
  for (const AdConfigKey& k : kAdConfigKeys) {
    const OptString& v = record.*k.source;
    // Absent text turns a switch off here, while for the other kinds the absence itself is copied.
    if (k.kind == K::kSwitch) {
      gdata.*k.flag = IsSwitchOn(v);
    } else {
      gdata.*k.text = v;
    }
  }
}
