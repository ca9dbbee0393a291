/*
 * Turns JSON text into checked ad manager values and builds the scene object that uses them. Load
 * reads the file and passes its text to Parse, which validates every key before anything reaches
 * the caller. CreateMonetizationManager attaches the components, applies the loaded or default
 * values, then adds the configuration address and the shared game record, which the settings file
 * does not carry.
 */
#include "ads/AdManagerSettings.h"

#include <nlohmann/json.hpp>

#include "ads/AdConfigUrl.h"
#include "ads/CrossPromotion.h"
#include "ads/MonetizationManager.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"

using nlohmann::json;

namespace {

// The match is exact and case-sensitive, so "bottom" is refused; out is written only on a match.
bool BannerPosFromName(const std::string& n, BannerAdPos& out) {
  static const std::pair<const char*, BannerAdPos> kNames[] = {
      {"BOTTOM", BannerAdPos::BOTTOM},           {"BOTTOMLEFT", BannerAdPos::BOTTOMLEFT},
      {"BOTTOMRIGHT", BannerAdPos::BOTTOMRIGHT}, {"TOP", BannerAdPos::TOP},
      {"TOPLEFT", BannerAdPos::TOPLEFT},         {"TOPRIGHT", BannerAdPos::TOPRIGHT}};
  for (const auto& [name, v] : kNames)
    if (n == name) return out = v, true;
  return false;
}

// The large banner sits only in corners, so "TOP" and "BOTTOM", valid for the standard banner, are
// refused here.
bool BigBannerPosFromName(const std::string& n, BigBannerAdPos& out) {
  static const std::pair<const char*, BigBannerAdPos> kNames[] = {
      {"TOPLEFT", BigBannerAdPos::TOPLEFT},
      {"TOPRIGHT", BigBannerAdPos::TOPRIGHT},
      {"BOTTOMLEFT", BigBannerAdPos::BOTTOMLEFT},
      {"BOTTOMRIGHT", BigBannerAdPos::BOTTOMRIGHT}};
  for (const auto& [name, v] : kNames)
    if (n == name) return out = v, true;
  return false;
}

}  // namespace

bool AdManagerSettings::Parse(const std::string& jsonText, AdManagerSettings& out, std::string* error) {
  // Returns false so that a check can report and leave in one statement. A caller that passes a
  // null error pointer gets only the result.
  auto fail = [&](const std::string& why) {
    if (error) *error = "ad manager settings: " + why;
    return false;
  };
  // Values nested deeper than 8 levels are dropped rather than stored, and a syntax error yields a
  // discarded value, not an exception.
  const json doc = json::parse(
      jsonText, [](int depth, json::parse_event_t, json&) { return depth <= 8; }, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  // Editing a copy of the caller's values does two jobs: a key the document omits keeps its
  // present value, and a failure at the last key leaves no half-applied settings. For example,
  // {"BannerWidth": 468} changes that width alone.
  AdManagerSettings s = out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& k = it.key();
    // At most one of text and size is non-null, since each key name appears in only one chain.
    // When both are null the key goes on to the position, flag and "about" branches.
    std::string* text = k == "UnityId"               ? &s.UnityId
                        : k == "AdmobInterstitialId" ? &s.AdmobInterstitialId
                        : k == "AdmobRewardedId"     ? &s.AdmobRewardedId
                        : k == "AdmobBannerId"       ? &s.AdmobBannerId
                        : k == "BigBannerAdId"       ? &s.BigBannerAdId
                                                     : nullptr;
    int* size = k == "BannerWidth"       ? &s.BannerWidth
                : k == "BannerHeight"    ? &s.BannerHeight
                : k == "BigBannerWidth"  ? &s.BigBannerWidth
                : k == "BigBannerHeight" ? &s.BigBannerHeight
                                         : nullptr;
    if (text) {
      if (!it->is_string()) return fail(k + " must be text");
      *text = it->get<std::string>();
    } else if (size) {
      // A number written with a fraction is refused even when it is whole, such as 320.0.
      if (!it->is_number_integer()) return fail(k + " must be a whole number");
      const auto v = it->get<long long>();
      // The range is tested at 64 bits, before the cast to int, so 4294967616 is refused rather
      // than wrapping round to 320.
      if (v < 1 || v > 2000) return fail(k + " must be between 1 and 2000");
      *size = static_cast<int>(v);
    } else if (k == "BannerAdPosition") {
      if (!it->is_string() || !BannerPosFromName(it->get<std::string>(), s.BannerAdPosition))
        return fail(
            "BannerAdPosition must be one of BOTTOM, BOTTOMLEFT, BOTTOMRIGHT, TOP, TOPLEFT, TOPRIGHT");
    } else if (k == "BigBannerAdPosition") {
      if (!it->is_string() || !BigBannerPosFromName(it->get<std::string>(), s.BigBannerAdPosition))
        return fail("BigBannerAdPosition must be one of TOPLEFT, TOPRIGHT, BOTTOMLEFT, BOTTOMRIGHT");
    } else if (k == "IsTesting") {
      if (!it->is_boolean()) return fail("IsTesting must be true or false");
      s.IsTesting = it->get<bool>();
    } else if (k != "about") {
      // A misspelt key is reported here instead of silently leaving a default in place. The key
      // "about" may hold any value and is ignored, which leaves room for a note in the file.
      return fail("unknown key " + k);
    }
  }
  out = std::move(s);
  return true;
}

bool AdManagerSettings::Load(const std::string& path, AdManagerSettings& out, std::string* error) {
  // Only a regular file of a sane size: a FIFO in its place would block the start for ever.
  std::string text, why;
  if (dl::AtomicFile::Read(path, text, 1u << 20, &why) != dl::ReadStatus::Ok) {
    if (error) *error = "ad manager settings: cannot read " + path + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  return Parse(text, out, error);
}

// Overwrites the manager's fields, empty ids included. It has to run before the manager's Start,
// which hands these values to the network adapters once; a later call would not reach them.
void AdManagerSettings::ApplyTo(MonetizationManager& m) const {
  m.UnityId = UnityId;
  m.AdmobInterstitialId = AdmobInterstitialId;
  m.AdmobRewardedId = AdmobRewardedId;
  m.AdmobBannerId = AdmobBannerId;
  m.BigBannerAdId = BigBannerAdId;
  m.BannerAdPosition = BannerAdPosition;
  m.BannerWidth = BannerWidth;
  m.BannerHeight = BannerHeight;
  m.BigBannerAdPosition = BigBannerAdPosition;
  m.BigBannerWidth = BigBannerWidth;
  m.BigBannerHeight = BigBannerHeight;
  m.IsTesting = IsTesting;
}

MonetizationManager* CreateMonetizationManager(dl::Engine& engine, std::shared_ptr<GameData> gdata) {
  dl::GameObject* obj = engine.CreateObject("MonetizationManager");
  // The manager goes on first because CrossPromotion::Awake looks for it on this object and plugs
  // in no hooks when it finds none.
  auto* m = obj->AddComponent<MonetizationManager>();
  obj->AddComponent<CrossPromotion>();  // plugs the campaign panel into the manager's hooks
  AdManagerSettings s;
  std::string error;
  if (!AdManagerSettings::Load(dl::ContentPath("ad_manager.json").string(), s, &error))
    dl::Log::Write(error + "; using the built-in ad manager values");
  // Runs after a failed load too: s then still holds its member defaults, since Load changes it
  // only on success.
  s.ApplyTo(*m);
  m->url = AdConfigUrl();
  // Must be set before the manager starts, because its Start reads the record through Data(),
  // which asserts that it is not null.
  m->Gdata = std::move(gdata);
  return m;
}
