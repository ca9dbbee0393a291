#pragma once
// The results of downloads as the game received them, for recording a session and playing it
// back. While recording, every result handed to the game (a blocking text GET, a background
// request the moment it reads done) goes to a sink with the frame it arrived on. While
// replaying, no download reaches the network: the n-th text GET gets the n-th recorded text
// result, and the n-th background request is done on the frame its recorded result arrived on.
// Off (the default), downloads go out as usual. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace dl {

struct RecordedDownload {
  enum class Kind : uint8_t { Text = 0, Bytes = 1 };
  Kind kind = Kind::Text;
  uint32_t ordinal = 0;  // among the downloads of its kind, from 0
  int64_t frame = 0;     // the engine frame it was handed over on
  HttpStatus status;
  std::string body;
};

class DownloadJournal {
 public:
  static void Record(std::function<void(const RecordedDownload&)> sink, std::function<int64_t()> frame);
  static void Replay(std::vector<RecordedDownload> downloads, std::function<int64_t()> frame);
  static void Stop();

  // --- Used by the HTTP client and requests ---------------------------------------------------
  static bool replaying();
  // The next ordinal of `kind` (call once per download, at its start).
  static uint32_t Begin(RecordedDownload::Kind kind);
  // Replay: the recorded result of that download, or nullptr when the recording has none (it
  // never arrived before the session ended).
  static const RecordedDownload* Find(RecordedDownload::Kind kind, uint32_t ordinal);
  static int64_t frame();
  // Recording: the result as the game gets it.
  static void Note(RecordedDownload::Kind kind, uint32_t ordinal, const HttpStatus& status, std::string body);
};

}  // namespace dl
