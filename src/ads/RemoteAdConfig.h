#pragma once
// Fetching the remote ad configuration once per run and copying it into GameData. The download
// blocks the caller (the ad manager's start) for at most the client's time limits.
#include <string>

#include "ads/ServerDataAds.h"
#include "core/GameData.h"
#include "platform/net/HttpClient.h"

// The document, as downloaded and parsed.
struct DownloadedServerDataAds {
  dl::HttpStatus download;
  bool emptyBody = true;  // nothing arrived: a failed download or an empty answer
  // A failed download or an empty body gives a fresh record (every key absent), not a refusal.
  ServerDataAdsParse parse;
};

// Time and size limits for the configuration: 3 s in all, 1 MiB of body.
dl::HttpOptions AdConfigHttpOptions();

DownloadedServerDataAds _download_serialized_json_data(
    const std::string& url, const dl::HttpOptions& options = AdConfigHttpOptions());

struct AdConfigFetch {
  enum class Outcome {
    kCopied,   // a document arrived and all 38 fields were written from it
    kEmpty,    // no document (failed download, empty body): the empty record was written, so
               // every switch is off and every network and campaign text absent; nothing logged
    kRefused,  // the body was no usable document: nothing written, the reason logged
  };
  Outcome outcome = Outcome::kEmpty;
  dl::HttpStatus download;
  std::string error;  // kRefused: why, in one line

  // The campaign picture download is scheduled after the copy, unless the document was refused.
  bool ScheduleCampaignDownload() const { return outcome != Outcome::kRefused; }
};

// Download, parse and copy into `gdata`: the ad manager's start calls this once, after the
// adapters and banner positions are set up and before it schedules the campaign picture.
AdConfigFetch GdataInititalizationFromServer(const std::string& url, GameData& gdata,
                                             const dl::HttpOptions& options = AdConfigHttpOptions());
