// Fuzzes the remote ad configuration reader: any text from the network must parse or be refused
// without crashing, and whatever is copied must survive the save record's JSON round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/ServerDataAds.h"
#include "core/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ServerDataAdsParse parse = ParseServerDataAds(text);
  if (parse.record.has_value() == !parse.error.empty()) std::abort();  // exactly one of the two
  if (!parse.record) return 0;

  GameData g;
  CopyServerDataAds(*parse.record, g);
  // The copied texts came from valid JSON, so saving and restoring the record must keep them.
  std::string error;
  const auto back = GameData::FromJson(g.ToJson(), &error);
  if (!back || back->CompaignName != g.CompaignName || back->CompaignImgUrl != g.CompaignImgUrl ||
      back->FirstPriorityPause != g.FirstPriorityPause ||
      back->PlayButtonInstertial != g.PlayButtonInstertial) {
    std::abort();
  }
  return 0;
}
