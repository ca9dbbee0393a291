#pragma once
// The content's version as a recording names it: a digest of every file under the content
// folder (names and bytes, in name order), so a recording made with other levels or tuning is
// told apart from one this content can replay.
#include <filesystem>
#include <string>

namespace dl {

// 16 hex digits; "none" when the folder cannot be read.
std::string ContentVersion(const std::filesystem::path& contentDir);

}  // namespace dl
