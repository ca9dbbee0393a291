/*
 * Decides whether a text may be opened as a web address, and makes a printable form of it for
 * logs. The check narrows in stages: length, then each byte, then the scheme, then the authority
 * that ends at the first '/', '?' or '#'. The first failure ends it with a reason; what follows
 * the authority is held only to the length and byte rules.
 */
#include "platform/device/WebAddress.h"

#include <cctype>

namespace dl {
namespace {

// Lets a check fail in one return statement; a caller that passes no `why` just gets false.
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

char Lower(char c) {
  // tolower is undefined for negative values, which a plain char can hold, hence the step through
  // unsigned char.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only `s` is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != prefix[i]) return false;
  return true;
}

bool IsHostChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '-' || c == '.';
}

// host[:port], where host is a name or a bracketed IPv6 literal.
bool CheckAuthority(std::string_view authority, std::string* why) {
  // In name@host the browser goes to what follows the '@', so the part before it could pass for
  // the destination.
  if (authority.find('@') != std::string_view::npos) return Refuse(why, "user information in the address");
  std::string_view host = authority;
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return Refuse(why, "unclosed IPv6 host");
    // For [::1]:8080 the bracket closes at index 4, inner is the 3 characters ::1, rest is :8080
    // and the port 8080.
    const std::string_view inner = host.substr(1, close - 1);
    if (inner.empty()) return Refuse(why, "no host");
    for (char c : inner)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return Refuse(why, "bad character in the IPv6 host");
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return Refuse(why, "bad character after the host");
      port = rest.substr(1);
      if (port.empty()) return Refuse(why, "empty port");
    }
  } else {
    // The first colon ends the host, so a:1:2 yields the port 1:2, which the digit test below
    // refuses.
    const size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
      if (port.empty()) return Refuse(why, "empty port");
    }
    if (host.empty()) return Refuse(why, "no host");
    for (char c : host)
      if (!IsHostChar(c)) return Refuse(why, "bad character in the host");
    if (host.front() == '-' || host.front() == '.') return Refuse(why, "bad start of the host");
  }
  // An address without a port arrives here with an empty one and passes both tests.
  if (port.size() > 5) return Refuse(why, "bad port");
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return Refuse(why, "bad port");
  return true;
}

}  // namespace

bool IsOpenableWebAddress(std::string_view address, std::string* why) {
  if (address.empty()) return Refuse(why, "empty address");
  if (address.size() > kMaxWebAddressLength) return Refuse(why, "address too long");
  for (char c : address) {
    // As unsigned, bytes from 0x80 up compare as large numbers and fall to the upper bound.
    const auto u = static_cast<unsigned char>(c);
    // Spaces and controls would split or bend the address on its way to the browser; addresses
    // with other characters must come percent-encoded.
    if (u <= 0x20 || u >= 0x7f) return Refuse(why, "space, control or non-ASCII character");
  }
  std::string_view rest;
  if (StartsWithNoCase(address, "https://")) {
    rest = address.substr(8);
  } else if (StartsWithNoCase(address, "http://")) {
    rest = address.substr(7);
  } else {
    return Refuse(why, "not an http or https address");
  }
  // Without a path, query or fragment this is npos, and substr then takes the whole rest.
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  return CheckAuthority(authority, why);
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
