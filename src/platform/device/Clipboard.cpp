/*
 * Passes text to and from SDL's clipboard, with a member string as the fallback.
 */
#include "platform/device/Clipboard.h"

#include <SDL.h>

namespace dl {

bool Clipboard::SystemClipboardAvailable() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool Clipboard::SetText(std::string_view text) {
  // Stored first because SDL needs a null-terminated string, which a string_view does not
  // guarantee.
  memory_.assign(text);
  if (!SystemClipboardAvailable()) return false;
  return SDL_SetClipboardText(memory_.c_str()) == 0;
}

std::string Clipboard::GetText() const {
  if (!SystemClipboardAvailable()) return memory_;
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

}  // namespace dl
