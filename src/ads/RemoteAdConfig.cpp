#include "ads/RemoteAdConfig.h"

#include "platform/engine/Log.h"

dl::HttpOptions AdConfigHttpOptions() {
  dl::HttpOptions o = dl::HttpOptions::Text();
  // The game waits for this download with the loading screen frozen: 3 s is the most a player
  // should look at a still window.
  o.connectTimeout = std::chrono::milliseconds(3000);
  o.totalTimeout = std::chrono::milliseconds(3000);
  return o;
}

DownloadedServerDataAds _download_serialized_json_data(const std::string& url,
                                                       const dl::HttpOptions& options) {
  DownloadedServerDataAds out;
  // Any download error is dropped here on purpose: the game reports no ad failures, and an
  // empty text simply means "no configuration this run".
  dl::HttpTextResult got = dl::HttpGetText(url, options);
  out.download = got;
  out.emptyBody = got.body.empty();
  if (out.emptyBody) {
    out.parse.record = ServerDataAds{};
    for (const AdConfigKey& k : kAdConfigKeys) out.parse.missingKeys.emplace_back(k.key);
    return out;
  }
  out.parse = ParseServerDataAds(got.body);
  return out;
}

AdConfigFetch GdataInititalizationFromServer(const std::string& url, GameData& gdata,
                                             const dl::HttpOptions& options) {
  const DownloadedServerDataAds got = _download_serialized_json_data(url, options);
  AdConfigFetch out;
  out.download = got.download;
  if (!got.parse.record) {
    out.outcome = AdConfigFetch::Outcome::kRefused;
    out.error = got.parse.error;
    dl::Log::Write("Remote ad configuration refused: " + got.parse.error);
    return out;
  }
  CopyServerDataAds(*got.parse.record, gdata);
  out.outcome = got.emptyBody ? AdConfigFetch::Outcome::kEmpty : AdConfigFetch::Outcome::kCopied;
  // A failed download stays silent; a copied document is worth one line of state.
  if (out.outcome == AdConfigFetch::Outcome::kCopied) dl::Log::Write("Remote ad configuration copied");
  return out;
}
