#pragma once
// Where the remote ad configuration is fetched from (the ad manager's `url`).
//
// data/ads.json holds {"url": ...}: a string is the address, used as is (an empty one means no
// configuration, so every ad stays off for the run); null, a missing key or a missing file means
// the bundled configuration, a local file with every placement on, so the game shows all of its
// advertising offline.
#include <optional>
#include <string>

// file:// address of the bundled configuration generated into the build's data folder.
std::string BundledAdConfigUrl();

// The address data/ads.json (or the file given) names.
std::string LoadAdConfigUrl(const std::string& settingsPath);
std::string LoadAdConfigUrl();

// The --ad-config command-line option: when set, wins over data/ads.json.
void SetAdConfigUrlOverride(std::optional<std::string> url);

// The address to use: the override if set, else data/ads.json's.
std::string AdConfigUrl();
