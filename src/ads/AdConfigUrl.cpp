#include "ads/AdConfigUrl.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/net/HttpClient.h"

// Generated at build time (the campaign picture's address in it is absolute); an installed game
// carries its copy in the content folder instead.
#ifndef DEADLINE_BUNDLED_AD_CONFIG
#define DEADLINE_BUNDLED_AD_CONFIG ""
#endif

namespace {

std::optional<std::string>& Override() {
  static std::optional<std::string> url;
  return url;
}

}  // namespace

std::string BundledAdConfigUrl() {
  const std::filesystem::path installed = dl::ContentPath("ad_config.json");
  std::error_code ec;
  if (std::filesystem::is_regular_file(installed, ec)) return dl::FileUrl(installed.string());
  return dl::FileUrl(DEADLINE_BUNDLED_AD_CONFIG);
}

std::string LoadAdConfigUrl(const std::string& settingsPath) {
  // Only a regular file of a sane size: a FIFO in its place would block the start for ever.
  std::string text;
  if (dl::AtomicFile::Read(settingsPath, text, 1u << 20, nullptr) != dl::ReadStatus::Ok) return BundledAdConfigUrl();
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    dl::Log::Write("Ad settings " + settingsPath +
                   " are not a JSON object; using the bundled ad configuration");
    return BundledAdConfigUrl();
  }
  const auto it = doc.find("url");
  if (it == doc.end() || it->is_null()) return BundledAdConfigUrl();
  if (!it->is_string()) {
    dl::Log::Write("Ad settings " + settingsPath + ": url is not text; using the bundled ad configuration");
    return BundledAdConfigUrl();
  }
  return it->get<std::string>();
}

std::string LoadAdConfigUrl() {
  return LoadAdConfigUrl(dl::ContentPath("ads.json").string());
}

void SetAdConfigUrlOverride(std::optional<std::string> url) {
  Override() = std::move(url);
}

std::string AdConfigUrl() {
  return Override() ? *Override() : LoadAdConfigUrl();
}
