/*
 * Checks that text stays in the clipboard object's own memory while SDL video is off, and reaches
 * the desktop clipboard once video runs.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/device/Clipboard.h"

namespace dl {
namespace {

TEST(Clipboard, WithoutVideoTheTextStaysInMemory) {
  ASSERT_FALSE(Clipboard::SystemClipboardAvailable());
  Clipboard c;
  EXPECT_FALSE(c.SetText("hello"));
  EXPECT_EQ(c.GetText(), "hello");
  c.SetText("");
  EXPECT_EQ(c.GetText(), "");
}

TEST(Clipboard, WithVideoTheDesktopClipboardTakesIt) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  {
    Clipboard c;
    EXPECT_TRUE(c.SetText("Play Deadline \xe2\x80\x94 zombies!"));
    // SDL returns an allocated copy that the caller must release with SDL_free.
    char* raw = SDL_GetClipboardText();
    EXPECT_STREQ(raw, "Play Deadline \xe2\x80\x94 zombies!");
    SDL_free(raw);
    EXPECT_EQ(c.GetText(), "Play Deadline \xe2\x80\x94 zombies!");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace dl
