#include "platform/device/WebAddress.h"

#include <curl/curl.h>

#include <memory>

namespace dl {
namespace {

// Lets a check fail in one return statement; a caller that passes no `why` just gets false.
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextDeleter {
  void operator()(char* p) const { curl_free(p); }
};
using UrlText = std::unique_ptr<char, TextDeleter>;

// One part of a parsed address; empty when the address has none.
std::string Part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return {};
  const UrlText text(raw);
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

bool IsOpenableWebAddress(std::string_view address, std::string* why) {
  if (address.empty()) return Refuse(why, "empty address");
  if (address.size() > kMaxWebAddressLength) return Refuse(why, "address too long");
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces and controls would split or bend the address on its way to the browser; addresses
    // with other characters must come percent-encoded.
    if (u <= 0x20 || u >= 0x7f) return Refuse(why, "space, control or non-ASCII character");
  }
  // libcurl takes "http:host" and "https:///host" as a host too; a browser may not.
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(colon, 3) != "://")
    return Refuse(why, "not an http or https address");
  if (address.substr(colon + 3, 1) == "/") return Refuse(why, "no host");
  // ...and drops an empty port, which a browser may read otherwise.
  const std::string_view authority =
      address.substr(colon + 3, address.find_first_of("/?#", colon + 3) - colon - 3);
  if (!authority.empty() && authority.back() == ':') return Refuse(why, "empty port");

  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return Refuse(why, "out of memory");
  const std::string text(address);
  switch (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0)) {
    case CURLUE_OK:
      break;
    case CURLUE_BAD_PORT_NUMBER:
      return Refuse(why, "bad port");
    case CURLUE_NO_HOST:
      return Refuse(why, "no host");
    case CURLUE_UNSUPPORTED_SCHEME:
      return Refuse(why, "not an http or https address");
    default:
      return Refuse(why, "not a well-formed address");
  }
  const std::string scheme = Part(url.get(), CURLUPART_SCHEME);  // lower case from libcurl
  if (scheme != "http" && scheme != "https") return Refuse(why, "not an http or https address");
  if (!Part(url.get(), CURLUPART_USER).empty() || !Part(url.get(), CURLUPART_PASSWORD).empty())
    return Refuse(why, "user information in the address");
  const std::string host = Part(url.get(), CURLUPART_HOST);
  if (host.empty()) return Refuse(why, "no host");
  // A leading dash could be read as an option by the opener or the browser.
  if (host.front() == '-' || host.front() == '.') return Refuse(why, "bad start of the host");
  return true;
}

std::string PrintableAddress(std::string_view address) {
  constexpr size_t kShown = 200;
  std::string out;
  // The limit counts input bytes: an address of 250 gives 200 characters plus the three dots.
  for (size_t i = 0; i < address.size() && i < kShown; ++i) {
    const auto u = static_cast<unsigned char>(address[i]);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : address[i]);
  }
  if (address.size() > kShown) out += "...";
  return out;
}

}  // namespace dl
