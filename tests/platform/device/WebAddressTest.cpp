/*
 * Checks which address strings IsOpenableWebAddress accepts, then the length cap and the form
 * PrintableAddress gives for display. One table drives the main test: its rows pair an address
 * with the expected verdict, and a refusal must also fill in a reason. The other two tests build
 * long strings to probe the limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/device/WebAddress.h"

namespace dl {
namespace {

struct AddressCase {
  const char* address;
  bool openable;
};

// Near twins mark the borders: port 8443 passes while an empty port and 99999999 fail, and the
// closed bracket form of an IPv6 host passes while the unclosed one fails. Scheme letters match in
// either case.
const AddressCase kAddresses[] = {
    {"https://deadline-game.example/privacy", true},
    {"http://deadline-game.example", true},
    {"HTTPS://Deadline-Game.Example/Rate?x=1#top", true},
    {"https://deadline-game.example:8443/more-games", true},
    {"https://[2001:db8::1]/page", true},
    {"https://127.0.0.1/", true},
    {"https://h.example/?q=$(touch%20x);a|b", true},  // shell characters are only text here
    {"", false},
    {"javascript:alert(1)", false},
    {"JavaScript://deadline-game.example/%0aalert(1)", false},
    {"file:///etc/passwd", false},
    {"data:text/html,<b>hi</b>", false},
    {"ftp://deadline-game.example/", false},
    {"market://details?id=game", false},
    {"https://", false},
    {"https:///path-without-host", false},
    {"https://:443/", false},
    {"http:deadline-game.example", false},
    {"deadline-game.example/privacy", false},
    {"-https://deadline-game.example", false},
    {"--help", false},
    {"https://-oProxyCommand=x/", false},
    {" https://deadline-game.example", false},
    {"https://deadline-game.example/a page", false},
    {"https://deadline-game.example/\tx", false},
    {"https://deadline-game.example/\nx", false},
    {"https://user@evil.example/", false},
    {"https://deadline-game.example:/", false},
    {"https://deadline-game.example:99999999/", false},
    {"https://[::1/", false},
    {"https://d\xc3\xa9mo.example/", false},
};

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
  for (const auto& c : kAddresses) {
    SCOPED_TRACE(c.address);
    std::string why;
    EXPECT_EQ(IsOpenableWebAddress(c.address, &why), c.openable) << why;
    // The reason is demanded for refusals alone; for accepted rows the test leaves its content
    // open.
    if (!c.openable) {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(WebAddress, LengthIsCapped) {
  const std::string base = "https://deadline-game.example/";
  // The filler brings the total to exactly kMaxWebAddressLength, so the cap itself is still
  // accepted; the next line exceeds it by base.size(), 30 characters.
  EXPECT_TRUE(IsOpenableWebAddress(base + std::string(kMaxWebAddressLength - base.size(), 'a')));
  EXPECT_FALSE(IsOpenableWebAddress(base + std::string(kMaxWebAddressLength, 'a')));
}

TEST(WebAddress, PrintableFormHidesControlsAndCutsLongText) {
  // Both control characters, newline and escape, turn into one question mark apiece, so the length
  // stays 4.
  EXPECT_EQ(PrintableAddress("a\nb\x1b"), "a?b?");
  const std::string shown = PrintableAddress(std::string(5000, 'x'));
  EXPECT_LT(shown.size(), 300u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

}  // namespace
}  // namespace dl
