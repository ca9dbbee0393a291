#pragma once
// The addresses the game hands to the browser come from settings files and from the remote ad
// configuration, so they are outside input. Only plain web addresses are let through: an http or
// https scheme, "//", a host, and nothing a command line or a desktop handler could read as
// something else (no spaces or control characters, no leading dash, no other scheme).
#include <cstddef>
#include <string>
#include <string_view>

namespace dl {

inline constexpr size_t kMaxWebAddressLength = 2048;

// True for an http or https address with a host. Otherwise false, with the reason in `why`.
bool IsOpenableWebAddress(std::string_view address, std::string* why = nullptr);

// The address as it may appear in a log line: control characters shown as '?', long ones cut.
std::string PrintableAddress(std::string_view address);

}  // namespace dl
