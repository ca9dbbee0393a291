#pragma once
// Where a character the game's own face lacks (Greek and Cyrillic it has; CJK, Arabic, Hebrew,
// Devanagari... it does not) can be drawn from: a font of this machine that fontconfig says
// covers it. The only place the program talks to fontconfig.
#include <cstdint>
#include <string>

namespace dl {

// The file of an installed font that has a glyph for `codepoint`, or empty when none has.
// Answers are kept, so asking again costs a lookup in a table.
std::string FallbackFontFile(uint32_t codepoint);

}  // namespace dl
