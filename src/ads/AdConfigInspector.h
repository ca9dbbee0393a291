#pragma once
// For the people who run the ad campaigns: fetch a configuration document exactly as the game
// does and print what the game would make of it (deadline --inspect-ad-config URL).
#include <iosfwd>
#include <string>

#include "platform/net/HttpClient.h"

// Exit codes: 0 the document was read; 1 it could not be downloaded or arrived empty (the game
// would switch every ad off); 2 it arrived but was refused (the game would keep its previous ad
// settings and skip the campaign picture). Failures write one line to `err`.
int InspectAdConfig(const std::string& url, std::ostream& out, std::ostream& err);
int InspectAdConfig(const std::string& url, std::ostream& out, std::ostream& err,
                    const dl::HttpOptions& options);
