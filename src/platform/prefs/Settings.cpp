/*
 * Holds the desktop settings in memory and moves them to and from one JSON file. Open resets the
 * values to defaults, then lets one reader per key overwrite them, so a missing or unusable entry
 * simply keeps its default. Setters bring a value into range and pass it to Assign, which sets
 * dirty_ only on a real change. Flush writes the text from ToJson when dirty_ is set, and Open
 * calls it first so pending changes go to the old path. A new setting needs a line in Open, ToJson
 * and ResetToDefaults alike.
 */
#include "platform/prefs/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/DataPaths.h"
#include "platform/prefs/StoredJson.h"

namespace dl {
namespace {

constexpr int kFormatVersion = 1;

// Six significant digits, enough for the short form of a setting: 0.8f prints as "0.8". The
// longest result, such as "-1.23457e+308", fits the buffer.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// A float written as a double shows its binary noise (0.800000011920929).
double Short(float v) {
  return std::strtod(Num(v).c_str(), nullptr);
}

// Only logs; the caller applies the replacement itself. It does not set dirty_, so a corrected
// value reaches the file only when a later change causes a save.
void Corrected(const std::string& key, const std::string& why, const std::string& used) {
  Log::Write("settings: " + key + " " + why + "; using " + used);
}

// Here and in the other readers, out arrives holding the default because Open has just reset v_.
// That is why an absent key returns silently and why the message can print out as the default.
// JSON 1 or "true" in quotes does not count as a boolean.
void ReadBool(const nlohmann::json& doc, const char* key, bool& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (it->is_boolean())
    out = it->get<bool>();
  else
    Corrected(key, "is not true/false", std::string("the default ") + (out ? "true" : "false"));
}

void ReadNumber(const nlohmann::json& doc, const char* key, float lo, float hi, float& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_number()) {
    Corrected(key, "is not a number", "the default " + Num(out));
    return;
  }
  double v = it->get<double>();
  // The file holds the short decimal form of a float ("0.05"), which read as a double can sit a
  // hair outside a float limit; what is kept, and so what must be in range, is the float.
  if (std::fabs(v) <= std::numeric_limits<float>::max()) v = static_cast<float>(v);
  // A number too large for a float is still a double here, since converting it would be undefined;
  // the clamp brings it back into range. With limits 0.05 and 10, a stored 25 becomes 10 and is
  // logged, and 1e300 ends at 10 too.
  double c = std::clamp(v, static_cast<double>(lo), static_cast<double>(hi));
  if (c != v) Corrected(key, Num(v) + " is outside " + Num(lo) + ".." + Num(hi), Num(c));
  out = static_cast<float>(c);
}

// Succeeds only if the whole text is one integer. On failure out may already be changed: "72p"
// stores 72 and then returns false, so callers use the result only on true. Leading spaces and a
// plus sign are refused, a minus sign is accepted.
bool ParseInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

void ReadResolution(const nlohmann::json& doc, Resolution& out) {
  auto it = doc.find("resolution");
  if (it == doc.end()) return;
  const std::string def = "the default " + std::to_string(out.width) + "x" + std::to_string(out.height);
  if (!it->is_string()) {
    Corrected("resolution", "is not text like \"1920x1080\"", def);
    return;
  }
  const std::string s = it->get<std::string>();
  size_t x = s.find('x');
  int w = 0, h = 0;
  // The npos test must come first, as the substr calls rely on a real position. "1920x1080x2"
  // fails because its second part is "1080x2".
  if (x == std::string::npos || !ParseInt(std::string_view(s).substr(0, x), w) ||
      !ParseInt(std::string_view(s).substr(x + 1), h)) {
    Corrected("resolution", "\"" + s + "\" is not of the form WIDTHxHEIGHT", def);
    return;
  }
  // Each side is clamped on its own, so the shape may change: "100x9000" becomes 320x9000.
  // Negative sizes parse and end at the minimum.
  Resolution r{std::clamp(w, Settings::kMinWidth, Settings::kMaxWidth),
               std::clamp(h, Settings::kMinHeight, Settings::kMaxHeight)};
  if (r.width != w || r.height != h)
    Corrected("resolution", s + " is outside the supported sizes",
              std::to_string(r.width) + "x" + std::to_string(r.height));
  out = r;
}

// Zero and below mean no fixed cap and must not be raised to the minimum. Other values are
// clamped: 10 gives 30, 900 gives 500.
int CleanFrameCap(int fps) {
  return fps <= 0 ? 0 : std::clamp(fps, Settings::kMinFrameCap, Settings::kMaxFrameCap);
}

void ReadFrameCap(const nlohmann::json& doc, int& out) {
  auto it = doc.find("frameCap");
  if (it == doc.end()) return;
  if (!it->is_number()) {
    Corrected("frameCap", "is not a number", "the default " + std::to_string(out));
    return;
  }
  const double v = it->get<double>();
  // The bounds come before the cast because converting a double outside int's range is undefined.
  // 1e9 goes to 1000000 and then to 500. A fraction is cut off, so 59.94 is kept as 59 and counts
  // as corrected.
  const int c = CleanFrameCap(v > 1e6 ? 1000000 : v < 0 ? 0 : static_cast<int>(v));
  if (c != v)
    Corrected("frameCap",
              Num(v) + " is not 0 or " + std::to_string(Settings::kMinFrameCap) + ".." +
                  std::to_string(Settings::kMaxFrameCap),
              std::to_string(c));
  out = c;
}

void ReadBindings(const nlohmann::json& doc, Settings::BindingNames& out) {
  auto it = doc.find("bindings");
  if (it == doc.end()) return;
  if (!it->is_object()) {
    Corrected("bindings", "is not an object", "the default keys");
    return;
  }
  for (const auto& [action, keys] : it->items()) {
    std::vector<std::string> names;
    // An action is accepted or refused as a whole: at most four keys, each a string under 40
    // bytes. One bad key stops the loop and leaves no entry for that action, while the other
    // actions still load. An empty list passes and is stored as an entry with no keys.
    bool ok = keys.is_array() && keys.size() <= 4;
    for (size_t i = 0; ok && i < keys.size(); ++i) {
      ok = keys[i].is_string() && keys[i].get_ref<const std::string&>().size() < 40;
      if (ok) names.push_back(keys[i].get<std::string>());
    }
    if (ok)
      out[action] = std::move(names);
    else
      Corrected("bindings." + action, "is not a list of key names", "the default keys");
  }
}

}  // namespace

// Built on the first call and shared from then on. It starts with defaults and an empty path, so
// nothing is written until Open gives it one.
Settings& Settings::Get() {
  static Settings instance;
  return instance;
}

std::filesystem::path Settings::DefaultPath() {
  return DataPaths::ConfigDir() / "settings.json";
}

Settings::OpenResult Settings::Open(const std::filesystem::path& path) {
  // Must run before v_ and path_ are replaced, or the old file would miss its last changes.
  if (dirty_) Flush();
  v_ = Values{};
  path_ = path;
  dirty_ = false;
  writable_ = true;
  failing_ = false;
  AtomicFile::RemoveStaleTemps(path);
  // With huge numbers clamped, an entry like 1e400 arrives as the largest double and ReadNumber
  // corrects it alone, instead of the whole file being refused.
  StoredObject stored = StoredJson::Load(path, "settings", "default settings", /*clampHugeNumbers=*/true);
  if (stored.status == StoredObject::Status::Missing) return OpenResult::New;
  if (stored.status == StoredObject::Status::Bad) {
    // When the bad file is still in place, writable_ goes false and Flush refuses to write over
    // it. The settings still work in memory.
    writable_ = !stored.mustNotOverwrite;
    return OpenResult::Recovered;
  }
  const nlohmann::json& doc = stored.object;
  // The readers write to v_ directly, not through Assign, so loading leaves dirty_ false and a
  // plain start does not rewrite the file.
  ReadNumber(doc, "mouseSensitivity", kMinSensitivity, kMaxSensitivity, v_.mouseSensitivity);
  ReadBool(doc, "invertMouseY", v_.invertMouseY);
  ReadBool(doc, "invertPadY", v_.invertPadY);
  ReadNumber(doc, "fieldOfView", kMinFieldOfView, kMaxFieldOfView, v_.fieldOfView);
  ReadBool(doc, "fullscreen", v_.fullscreen);
  ReadResolution(doc, v_.resolution);
  ReadBool(doc, "vsync", v_.vsync);
  ReadNumber(doc, "musicVolume", 0.0f, 1.0f, v_.musicVolume);
  ReadNumber(doc, "effectsVolume", 0.0f, 1.0f, v_.effectsVolume);
  ReadBool(doc, "pauseOnFocusLoss", v_.pauseOnFocusLoss);
  ReadFrameCap(doc, v_.frameCap);
  ReadBool(doc, "showFrameTime", v_.showFrameTime);
  ReadBool(doc, "screenShake", v_.screenShake);
  ReadBool(doc, "keepRecordings", v_.keepRecordings);
  ReadNumber(doc, "renderScale", kMinRenderScale, kMaxRenderScale, v_.renderScale);
  ReadBindings(doc, v_.bindings);
  return OpenResult::Loaded;
}

// The empty path is what marks this mode: Flush sees it and drops dirty_. Changes still pending
// for an earlier path are discarded, not saved.
void Settings::OpenInMemory() {
  v_ = Values{};
  path_.clear();
  dirty_ = false;
  writable_ = true;
  failing_ = false;
}

// Goes through the setters instead of assigning v_ whole, so dirty_ is set only if some value
// really differs from its default.
void Settings::ResetToDefaults() {
  Values d;
  SetMouseSensitivity(d.mouseSensitivity);
  SetInvertMouseY(d.invertMouseY);
  SetInvertPadY(d.invertPadY);
  SetFieldOfView(d.fieldOfView);
  SetFullscreen(d.fullscreen);
  SetResolution(d.resolution.width, d.resolution.height);
  SetVsync(d.vsync);
  SetMusicVolume(d.musicVolume);
  SetEffectsVolume(d.effectsVolume);
  SetPauseOnFocusLoss(d.pauseOnFocusLoss);
  SetFrameCap(d.frameCap);
  SetShowFrameTime(d.showFrameTime);
  SetScreenShake(d.screenShake);
  SetKeepRecordings(d.keepRecordings);
  SetRenderScale(d.renderScale);
  SetBindings(d.bindings);
}

std::string Settings::ToJson() const {
  // The ordered type keeps keys in the order they are added here, where the plain json type would
  // sort them. The names must match those Open reads.
  nlohmann::ordered_json doc;
  doc["version"] = kFormatVersion;
  doc["mouseSensitivity"] = Short(v_.mouseSensitivity);
  doc["invertMouseY"] = v_.invertMouseY;
  doc["invertPadY"] = v_.invertPadY;
  doc["fieldOfView"] = Short(v_.fieldOfView);
  doc["fullscreen"] = v_.fullscreen;
  doc["resolution"] = std::to_string(v_.resolution.width) + "x" + std::to_string(v_.resolution.height);
  doc["vsync"] = v_.vsync;
  doc["musicVolume"] = Short(v_.musicVolume);
  doc["effectsVolume"] = Short(v_.effectsVolume);
  doc["pauseOnFocusLoss"] = v_.pauseOnFocusLoss;
  doc["frameCap"] = v_.frameCap;
  doc["showFrameTime"] = v_.showFrameTime;
  doc["screenShake"] = v_.screenShake;
  doc["keepRecordings"] = v_.keepRecordings;
  doc["renderScale"] = Short(v_.renderScale);
  // Created before the loop so that a file without custom bindings still shows an empty object.
  doc["bindings"] = nlohmann::ordered_json::object();
  for (const auto& [action, keys] : v_.bindings) doc["bindings"][action] = keys;
  return doc.dump(2) + "\n";
}

// Returns true when nothing is left to save, including in memory, and false while changes remain
// unsaved. dirty_ is cleared only after a successful write, so the next call after a failure tries
// again.
bool Settings::Flush() {
  if (path_.empty()) dirty_ = false;
  if (!dirty_) return true;
  if (!writable_) {
    lastError_ = "the unreadable file there could not be moved aside";
    return false;
  }
  FileResult r = AtomicFile::Write(path_, ToJson());
  if (!r) {
    lastError_ = r.error;
    // failing_ limits the log to one line for a run of failures, however often the save is
    // retried, and one more when saving works again.
    if (!failing_)
      Log::Write("settings: could not save " + path_.string() + " (" + r.error + "); will retry");
    failing_ = true;
    return false;
  }
  if (failing_) Log::Write("settings: saved " + path_.string() + " again");
  failing_ = false;
  lastError_.clear();
  dirty_ = false;
  return true;
}

void Settings::SetMouseSensitivity(float v) {
  // The finite check is needed because clamp returns NaN unchanged, and NaN never equals itself,
  // so Assign would store it and mark every such call as a change. Infinity is ignored too, not
  // clamped. The other float setters follow the same rule.
  if (std::isfinite(v)) Assign(v_.mouseSensitivity, std::clamp(v, kMinSensitivity, kMaxSensitivity));
}
void Settings::SetInvertMouseY(bool on) {
  Assign(v_.invertMouseY, on);
}
void Settings::SetInvertPadY(bool on) {
  Assign(v_.invertPadY, on);
}
void Settings::SetFieldOfView(float degrees) {
  if (std::isfinite(degrees)) Assign(v_.fieldOfView, std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView));
}
void Settings::SetFullscreen(bool on) {
  Assign(v_.fullscreen, on);
}
void Settings::SetResolution(int width, int height) {
  Assign(v_.resolution,
         Resolution{std::clamp(width, kMinWidth, kMaxWidth), std::clamp(height, kMinHeight, kMaxHeight)});
}
void Settings::SetVsync(bool on) {
  Assign(v_.vsync, on);
}
void Settings::SetMusicVolume(float v) {
  if (std::isfinite(v)) Assign(v_.musicVolume, std::clamp(v, 0.0f, 1.0f));
}
void Settings::SetEffectsVolume(float v) {
  if (std::isfinite(v)) Assign(v_.effectsVolume, std::clamp(v, 0.0f, 1.0f));
}
void Settings::SetKeepRecordings(bool on) {
  Assign(v_.keepRecordings, on);
}
void Settings::SetPauseOnFocusLoss(bool on) {
  Assign(v_.pauseOnFocusLoss, on);
}
void Settings::SetRenderScale(float scale) {
  if (std::isfinite(scale)) Assign(v_.renderScale, std::clamp(scale, kMinRenderScale, kMaxRenderScale));
}

void Settings::SetFrameCap(int fps) {
  Assign(v_.frameCap, CleanFrameCap(fps));
}
void Settings::SetShowFrameTime(bool on) {
  Assign(v_.showFrameTime, on);
}
void Settings::SetScreenShake(bool on) {
  Assign(v_.screenShake, on);
}
void Settings::SetBindings(BindingNames names) {
  // Replaces the whole map rather than merging, so an action left out loses its earlier entry.
  Assign(v_.bindings, std::move(names));
}

}  // namespace dl
