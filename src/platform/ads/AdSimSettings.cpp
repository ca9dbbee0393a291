/*
 * Holds the built-in behaviour of the simulated ad networks and changes it from JSON text, a file
 * or "path=value" overrides. All input ends in one strict Reader, which merges the members it
 * finds into a copy of the caller's settings. Overrides take a detour: the settings are written to
 * a JSON document, edited there by path and read back, so they obey the same checks as a file. The
 * caller's object is replaced only after the whole input has been accepted.
 */
#include "platform/ads/AdSimSettings.h"

#include <nlohmann/json.hpp>

#include "platform/prefs/AtomicFile.h"

using nlohmann::json;

namespace dl::ads {

// Takes the next script entry, or `fill` once the script is empty. With fillScript [false, true]
// and fill true, four calls give false, true, true, true. Calling it uses up an entry, so call it
// once per load.
bool FormatSettings::NextFill() {
  if (fillScript.empty()) return fill;
  bool f = fillScript.front();
  fillScript.pop_front();
  return f;
}

std::string FormatSettings::NextOutcome() {
  if (outcomeScript.empty()) return outcome;
  std::string o = std::move(outcomeScript.front());
  outcomeScript.pop_front();
  return o;
}

AdSimSettings AdSimSettings::Defaults() {
  AdSimSettings s;
  s.admob.interstitial.duration = 5.0;
  s.admob.interstitial.closableAfter = 3.0;
  s.admob.rewarded.duration = 10.0;
  s.admob.rewarded.closableAfter = 0.0;  // closing before the end forfeits the reward
  s.admob.rewarded.outcome = "earned";
  s.admob.banner.duration = 0.0;
  s.admob.banner.closableAfter = 0.0;

  PlacementSettings video;
  video.kind = AdKind::Interstitial;
  video.duration = 5.0;
  video.closableAfter = 3.0;  // skippable
  video.outcome = "finished";
  PlacementSettings rewarded;
  rewarded.kind = AdKind::Rewarded;
  rewarded.duration = 10.0;
  // Equal to the duration, so the close button is not offered while the video still runs.
  rewarded.closableAfter = 10.0;  // not skippable
  rewarded.outcome = "finished";
  PlacementSettings banner;
  banner.kind = AdKind::Banner;
  // Network B refuses a full-screen show of a banner placement, so it does not use these timings.
  banner.duration = 0.0;
  banner.closableAfter = 0.0;
  // The first name has to match the default of `defaultPlacement`, or showing without a placement
  // id would find nothing.
  s.unity.placements = {{"video", video}, {"rewardedVideo", rewarded}, {"bannerPlacement", banner}};
  return s;
}

namespace {

// A strict reader: every member must be known and of the right type.
struct Reader {
  std::string error;

  // Keeps the first error and returns false, so a check can fail and report in a single
  // expression.
  bool Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }
  bool Object(const json& j, const std::string& where) {
    return j.is_object() || Fail(where, "expected an object");
  }
  bool Read(const json& j, const std::string& where, double& out) {
    if (!j.is_number()) return Fail(where, "expected a number");
    double v = j.get<double>();
    // Written as a negated comparison so that NaN is refused too. 0 and 1e6 pass; -1 and 1000001
    // do not.
    if (!(v >= 0.0) || v > 1e6) return Fail(where, "expected seconds between 0 and 1e6");
    out = v;
    return true;
  }
  bool Read(const json& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) return Fail(where, "expected true or false");
    out = j.get<bool>();
    return true;
  }
  bool Read(const json& j, const std::string& where, std::string& out) {
    if (!j.is_string()) return Fail(where, "expected a string");
    out = j.get<std::string>();
    return true;
  }
  template <class T>
  bool Read(const json& j, const std::string& where, std::deque<T>& out) {
    if (!j.is_array()) return Fail(where, "expected an array");
    // Collected aside and then swapped in, so a script in the input replaces the old one instead
    // of extending it, and a bad entry leaves the old one whole. The index goes into the error
    // path, as in "fillScript[1]".
    std::deque<T> items;
    for (size_t i = 0; i < j.size(); ++i) {
      T v{};
      if (!Read(j[i], where + "[" + std::to_string(i) + "]", v)) return false;
      items.push_back(std::move(v));
    }
    out = std::move(items);
    return true;
  }
  bool Read(const json& j, const std::string& where, AdKind& out) {
    std::string k;
    if (!Read(j, where, k)) return false;
    if (k == "interstitial")
      out = AdKind::Interstitial;
    else if (k == "rewarded")
      out = AdKind::Rewarded;
    else if (k == "banner")
      out = AdKind::Banner;
    else
      return Fail(where, "expected interstitial, rewarded or banner");
    return true;
  }

  // Merges the members present into `f` and leaves the others as they were. Members read before a
  // failure stay changed, so callers pass a copy they can drop. `kind` is null for network A,
  // which makes a "kind" member there an unknown setting.
  bool ReadFormat(const json& j, const std::string& where, FormatSettings& f, AdKind* kind) {
    if (!Object(j, where)) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const std::string w = where + "." + k;
      bool ok = k == "latency"          ? Read(*it, w, f.latency)
                : k == "fill"           ? Read(*it, w, f.fill)
                : k == "fillScript"     ? Read(*it, w, f.fillScript)
                : k == "duration"       ? Read(*it, w, f.duration)
                : k == "closableAfter"  ? Read(*it, w, f.closableAfter)
                : k == "outcome"        ? Read(*it, w, f.outcome)
                : k == "outcomeScript"  ? Read(*it, w, f.outcomeScript)
                : k == "abandonAfter"   ? Read(*it, w, f.abandonAfter)
                : (k == "kind" && kind) ? Read(*it, w, *kind)
                                        : Fail(w, "unknown setting");
      if (!ok) return false;
    }
    return true;
  }

  bool ReadA(const json& j, NetworkASettings& a) {
    if (!Object(j, "admob")) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      FormatSettings* f = k == "interstitial" ? &a.interstitial
                          : k == "rewarded"   ? &a.rewarded
                          : k == "banner"     ? &a.banner
                                              : nullptr;
      if (!f) return Fail("admob." + k, "unknown setting");
      if (!ReadFormat(*it, "admob." + k, *f, nullptr)) return false;
    }
    return true;
  }

  bool ReadB(const json& j, NetworkBSettings& b) {
    if (!Object(j, "unity")) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const std::string w = "unity." + k;
      bool ok = true;
      if (k == "initLatency") {
        ok = Read(*it, w, b.initLatency);
      } else if (k == "defaultPlacement") {
        ok = Read(*it, w, b.defaultPlacement);
      } else if (k == "retryDelay") {
        ok = Read(*it, w, b.retryDelay);
      } else if (k == "placements") {
        if (!Object(*it, w)) return false;
        // Placements are added or changed here but not removed, so the built-in ones remain even
        // if the input does not name them. A new name starts from the struct's defaults, such as
        // an interstitial of 5 seconds.
        for (auto p = it->begin(); p != it->end(); ++p) {
          // A placement named in the file starts from the built-in one of that name, if any.
          PlacementSettings& ps = b.placements[p.key()];
          // ReadFormat knows just the FormatSettings part of a placement, so the kind is handed
          // over separately.
          if (!ReadFormat(*p, w + "." + p.key(), ps, &ps.kind)) return false;
        }
      } else {
        ok = Fail(w, "unknown setting");
      }
      if (!ok) return false;
    }
    return true;
  }

  bool ReadAll(const json& j, AdSimSettings& s) {
    if (!Object(j, "settings")) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      // "comment" is accepted with a value of any type and ignored, which leaves room for notes in
      // a strict format.
      bool ok = k == "autoClose"        ? Read(*it, k, s.autoClose)
                : k == "endCardSeconds" ? Read(*it, k, s.endCardSeconds)
                : k == "admob"          ? ReadA(*it, s.admob)
                : k == "unity"          ? ReadB(*it, s.unity)
                : k == "comment"        ? true
                                        : Fail(k, "unknown setting");
      if (!ok) return false;
    }
    return true;
  }
};

// The keys must be ones ReadFormat knows. An extra key here would make ApplyAdSimOverrides fail as
// an unknown setting, even with an empty list of overrides.
json FormatToJson(const FormatSettings& f) {
  return json{{"latency", f.latency},
              {"fill", f.fill},
              {"fillScript", f.fillScript},
              {"duration", f.duration},
              {"closableAfter", f.closableAfter},
              {"outcome", f.outcome},
              {"outcomeScript", f.outcomeScript},
              {"abandonAfter", f.abandonAfter}};
}

json ToJson(const AdSimSettings& s) {
  // Starts as an object because a plain json value is null, which the reader would refuse when
  // there are no placements.
  json placements = json::object();
  for (const auto& [name, p] : s.unity.placements) {
    json pj = FormatToJson(p);
    // The text has to be one of the three words the AdKind reader accepts, or reading the document
    // back fails.
    pj["kind"] = ToString(p.kind);
    placements[name] = pj;
  }
  return json{{"autoClose", s.autoClose},
              {"endCardSeconds", s.endCardSeconds},
              {"admob",
               {{"interstitial", FormatToJson(s.admob.interstitial)},
                {"rewarded", FormatToJson(s.admob.rewarded)},
                {"banner", FormatToJson(s.admob.banner)}}},
              {"unity",
               {{"initLatency", s.unity.initLatency},
                {"defaultPlacement", s.unity.defaultPlacement},
                {"retryDelay", s.unity.retryDelay},
                {"placements", placements}}}};
}

json ParseCapped(const std::string& text, bool* ok) {
  // Settings are small and flat: refuse deep nesting before keeping a document.
  auto cb = [](int depth, json::parse_event_t, json&) { return depth <= 16; };
  // With exceptions off, malformed text yields a discarded value, which is reported through `ok`.
  json j = json::parse(text, cb, /*allow_exceptions=*/false);
  *ok = !j.is_discarded();
  return j;
}

}  // namespace

bool ParseAdSimSettings(const std::string& jsonText, AdSimSettings& out, std::string* error) {
  bool ok = false;
  json j = ParseCapped(jsonText, &ok);
  if (!ok) {
    if (error) *error = "ad settings: not valid JSON";
    return false;
  }
  // Starts from what `out` holds, so settings the text does not mention keep the caller's values.
  AdSimSettings s = out;
  Reader r;
  if (!r.ReadAll(j, s)) {
    if (error) *error = "ad settings: " + r.error;
    return false;
  }
  out = std::move(s);
  return true;
}

// Applies the overrides in order, so a later one wins over an earlier one on the same path. The
// result is checked once, after the last of them, and a failure leaves `inOut` unchanged.
bool ApplyAdSimOverrides(const std::vector<std::string>& overrides, AdSimSettings& inOut,
                         std::string* error) {
  json doc = ToJson(inOut);
  for (const std::string& o : overrides) {
    // Splits at the first '=', so the value may contain more of them; an empty path is refused.
    auto eq = o.find('=');
    if (eq == std::string::npos || eq == 0) {
      if (error) *error = "ad settings override \"" + o + "\": expected path=value";
      return false;
    }
    std::string path = o.substr(0, eq), text = o.substr(eq + 1);
    bool ok = false;
    json value = ParseCapped(text, &ok);
    // "skipped" is not JSON and becomes text, while "true" and "12" become a boolean and a number.
    // A setting that wants such a word as text needs it in JSON quotes.
    if (!ok) value = text;  // a bare word is a string
    json* node = &doc;
    size_t start = 0;
    // Walks down one key per pass: "unity.retryDelay" finds its dot at 5, steps into "unity",
    // continues at 6 and stops at "retryDelay" because no dot is left.
    while (true) {
      size_t dot = path.find('.', start);
      std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      if (node->is_null()) *node = json::object();  // a new placement
      // Refuses doubled or trailing dots and a step into a plain value or an array. A script
      // therefore has to be replaced as a whole, not entry by entry.
      if (key.empty() || !node->is_object()) {
        if (error) *error = "ad settings override \"" + o + "\": bad path";
        return false;
      }
      // Creates a missing key as null, so a misspelt setting gets through here and is caught by
      // the reader below as unknown.
      node = &(*node)[key];
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    *node = value;
  }
  AdSimSettings s = inOut;
  Reader r;
  if (!r.ReadAll(doc, s)) {
    if (error) *error = "ad settings override: " + r.error;
    return false;
  }
  inOut = std::move(s);
  return true;
}

bool LoadAdSimSettings(const std::string& path, const std::vector<std::string>& overrides, AdSimSettings& out,
                       std::string* error) {
  // Only a regular file of a sane size: a FIFO in its place would block the start for ever, a
  // link to a device would read without end.
  std::string text, why;
  const ReadStatus read = AtomicFile::Read(path, text, kMaxAdSimSettingsBytes, &why);
  if (read != ReadStatus::Ok) {
    // Uses the reader's own reason if there is one; a missing file or an empty reason gives the
    // plain "cannot read" text.
    if (error)
      *error = "ad settings: " + (read == ReadStatus::Missing || why.empty() ? "cannot read " + path : why);
    return false;
  }
  // File and overrides both work on this copy, so a bad override also discards what the file had
  // set.
  AdSimSettings s = out;
  if (!ParseAdSimSettings(text, s, error)) return false;
  if (!ApplyAdSimOverrides(overrides, s, error)) return false;
  out = std::move(s);
  return true;
}

}  // namespace dl::ads
