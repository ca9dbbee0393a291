/*
 * Chooses the address of the ad configuration. AdConfigUrl prefers the process-wide override and
 * otherwise reads the settings file afresh on each call, falling back to the bundled file when
 * that names no address. CampaignPictureUrl works apart from this choice and resolves picture
 * names against the content folder.
 */
#include "ads/AdConfigUrl.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/AtomicFile.h"

namespace {

std::optional<std::string>& Override() {
  static std::optional<std::string> url;
  return url;
}

}  // namespace

std::string BundledAdConfigUrl() {
  return dl::FileUrl(std::filesystem::absolute(dl::ContentPath("ad_config.json")).string());
}

std::string CampaignPictureUrl(const std::string& address, bool localConfiguration) {
  const bool plainName = !address.empty() && address.find_first_of("/\\:") == std::string::npos &&
                         address != "." && address != "..";
  if (!localConfiguration || !plainName) return address;
  return dl::FileUrl(std::filesystem::absolute(dl::ContentPath(address)).string());
}

std::string LoadAdConfigUrl(const std::string& settingsPath) {
  // Only a regular file of a sane size: a FIFO in its place would block the start for ever.
  std::string text;
  if (dl::AtomicFile::Read(settingsPath, text, 1u << 20, nullptr) != dl::ReadStatus::Ok)
    return BundledAdConfigUrl();
  // Malformed text gives a discarded value instead of an exception, and that also fails the object
  // test below.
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
  // An override of empty text still wins, because the test is whether one is set.
  return Override() ? *Override() : LoadAdConfigUrl();
}
