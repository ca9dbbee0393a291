#pragma once
// Blocking HTTP(S)/file GET on libcurl, bounded in time and size so that a stalled or hostile
// server can neither freeze the game for ever nor fill its memory. The client only reports what
// happened; whether a failure is shown, logged or ignored is the caller's business.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

struct HttpOptions {
  // libcurl's own defaults are 300 s to connect and no total limit at all.
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds totalTimeout{10000};
  // The transfer is aborted as soon as the body grows past this many bytes.
  std::size_t maxBodyBytes = std::size_t{1} << 20;
  // Redirects are followed over http/https only, never to file: or anything else.
  long maxRedirects = 3;
  // file: addresses are read only when this is set. Clear it for an address that a server
  // handed over, so that a downloaded document cannot pick a file (or a device) on this machine.
  bool allowFileUrls = true;
  // When set, the transfer is aborted soon after the flag turns true (a request given up).
  const std::atomic<bool>* cancel = nullptr;

  // Caps for the two kinds of resource the game fetches.
  static HttpOptions Text() { return {}; }
  static HttpOptions Image() {
    HttpOptions o;
    o.maxBodyBytes = std::size_t{4} << 20;
    return o;
  }
};

struct HttpStatus {
  bool ok = false;
  // Final HTTP status; 0 when no HTTP response arrived or for file: addresses.
  long httpCode = 0;
  // One line saying why the request failed; empty when ok.
  std::string error;
  // The request ran into its time limit (connecting or in all).
  bool timedOut = false;
};

struct HttpTextResult : HttpStatus {
  std::string body;  // empty unless ok
};

struct HttpBytesResult : HttpStatus {
  std::vector<std::uint8_t> body;  // empty unless ok
};

// Schemes accepted: http, https, file. An HTTP status outside 200-299 is a failure.
HttpTextResult HttpGetText(const std::string& url, const HttpOptions& options = HttpOptions::Text());
HttpBytesResult HttpGetBytes(const std::string& url, const HttpOptions& options = HttpOptions::Image());

// "file://" address of an absolute local path, percent-encoding what a URL may not hold raw.
std::string FileUrl(std::string_view absolutePath);

}  // namespace dl
