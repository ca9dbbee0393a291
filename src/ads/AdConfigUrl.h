#pragma once
// Where the remote ad configuration is fetched from (the ad manager's `url`).
//
// data/ads.json holds {"url": ...}: a string is the address, used as is (an empty one means no
// configuration, so every ad stays off for the run); null, a missing key or a missing file means
// the bundled configuration, a local file with every placement on, so the game shows all of its
// advertising offline.
#include <optional>
#include <string>

// file:// address of the bundled configuration, ad_config.json of the content folder.
std::string BundledAdConfigUrl();

// The campaign picture's address as the download takes it. A configuration read from this
// machine may name its picture by a plain file name ("campaign.png"): a file of the content
// folder, so the bundled configuration holds no path and the installed game can move. Any other
// address is kept as it is.
std::string CampaignPictureUrl(const std::string& address, bool localConfiguration);

// The address data/ads.json (or the file given) names.
std::string LoadAdConfigUrl(const std::string& settingsPath);
std::string LoadAdConfigUrl();

// The --ad-config command-line option: when set, wins over data/ads.json.
void SetAdConfigUrlOverride(std::optional<std::string> url);

// The address to use: the override if set, else data/ads.json's.
std::string AdConfigUrl();
