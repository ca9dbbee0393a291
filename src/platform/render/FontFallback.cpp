/*
 * Asks fontconfig for a sans-serif font that covers a given character and remembers the file name
 * it finds, or the empty answer, for the rest of the run.
 */
#include "platform/render/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <map>

namespace dl {
namespace {

std::string Lookup(uint32_t codepoint) {
  if (!FcInit()) return {};
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, codepoint);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    // fontconfig always answers with its best font; it counts only when it has the character.
    FcCharSet* has = nullptr;
    // Both pointers belong to match, so the path is copied into a string before match is
    // destroyed.
    FcChar8* path = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, codepoint) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        path)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcCharSetDestroy(wanted);
  return file;
}

}  // namespace

// Empty answers are kept as well, so a font installed later is not noticed for a character already
// asked about.
std::string FallbackFontFile(uint32_t codepoint) {
  static std::map<uint32_t, std::string> known;
  auto it = known.find(codepoint);
  if (it != known.end()) return it->second;
  return known[codepoint] = Lookup(codepoint);
}

}  // namespace dl
