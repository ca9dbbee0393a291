/*
 * Checks the preference store mostly by setting values on one Prefs, flushing, and reading them
 * through a second Prefs opened on the same path, so that what is compared came from disk. Setters
 * change memory and mark the store dirty; a successful Flush clears the mark, and a failed one
 * leaves it for a retry. Opening another file saves pending changes first, while switching to
 * memory mode drops them.
 */
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <limits>

#include "StoreFileTest.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {

class PrefsTest : public test::StoreFileTest {
 protected:
  PrefsTest() : StoreFileTest("prefs.json") {}
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReopen) {
  {
    Prefs p;
    EXPECT_EQ(p.Open(file), Prefs::OpenResult::New);
    // Quotes, backslashes and a non-ASCII letter must come through the JSON escaping of the file
    // unchanged, as the game stores JSON text inside a string value.
    p.SetString("GameData", R"({"Coins":700,"PlayerName":"Zoë \"Z\""})");
    p.SetString("empty", "");
    p.SetInt("LevelReached", 3);
    p.SetInt("min", std::numeric_limits<int32_t>::min());
    p.SetInt("max", std::numeric_limits<int32_t>::max());
    p.SetString("sounds_settings_key", "False");
    // Differs from the key above only in case, and must stay a separate entry.
    p.SetString("Sounds_Settings_Key", "True");
    EXPECT_TRUE(p.dirty());
    EXPECT_FALSE(std::filesystem::exists(file)) << "setters must not write by themselves";
    ASSERT_TRUE(p.Flush());
    EXPECT_FALSE(p.dirty());
  }
  Prefs q;
  EXPECT_EQ(q.Open(file), Prefs::OpenResult::Loaded);
  EXPECT_EQ(q.GetString("GameData"), R"({"Coins":700,"PlayerName":"Zoë \"Z\""})");
  EXPECT_TRUE(q.HasKey("empty"));
  // A stored empty string counts as a value, so the default is not used.
  EXPECT_EQ(q.GetString("empty", "x"), "");
  EXPECT_EQ(q.GetInt("LevelReached"), 3);
  EXPECT_EQ(q.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(q.GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(q.GetString("sounds_settings_key"), "False");
  EXPECT_EQ(q.GetString("Sounds_Settings_Key"), "True");
  EXPECT_FALSE(q.dirty());
}

TEST_F(PrefsTest, AbsentKeysAndOtherTypesGiveTheDefault) {
  Prefs p;
  p.SetString("name", "Ann");
  p.SetInt("score", 12);
  EXPECT_EQ(p.GetString("missing"), "");
  EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_EQ(p.GetInt("missing", -4), -4);
  // A value of the other type is treated as absent and never converted: asking for the score 12 as
  // text gives "none", not "12".
  EXPECT_EQ(p.GetInt("name", 9), 9);
  EXPECT_EQ(p.GetString("score", "none"), "none");
  EXPECT_EQ(p.GetString("NAME", "case"), "case");
  // Setting the other type replaces the value.
  p.SetInt("name", 5);
  EXPECT_EQ(p.GetInt("name"), 5);
  EXPECT_EQ(p.GetString("name", "gone"), "gone");
}

TEST_F(PrefsTest, DeleteAndUnchangedWritesOnlyDirtyWhenSomethingChanged) {
  Prefs p;
  p.Open(file);
  p.SetInt("a", 1);
  p.SetString("b", "x");
  ASSERT_TRUE(p.Flush());
  // Writing an equal value or deleting an absent key leaves the store clean, which spares a
  // needless save.
  p.SetInt("a", 1);
  p.SetString("b", "x");
  p.DeleteKey("nothing");
  EXPECT_FALSE(p.dirty());
  p.DeleteKey("a");
  EXPECT_TRUE(p.dirty());
  EXPECT_FALSE(p.HasKey("a"));
  ASSERT_TRUE(p.Flush());
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("b"));
  ASSERT_TRUE(p.Flush());
  Prefs q;
  q.Open(file);
  EXPECT_FALSE(q.HasKey("a"));
  EXPECT_FALSE(q.HasKey("b"));
}

TEST_F(PrefsTest, InMemoryModeNeverWrites) {
  Prefs p;
  p.Open(file);
  p.SetInt("a", 1);
  // The unsaved "a" is neither kept in memory nor written to the old file, as the empty folder at
  // the end shows.
  p.OpenInMemory();
  EXPECT_TRUE(p.inMemory());
  EXPECT_FALSE(p.HasKey("a"));
  p.SetInt("b", 2);
  // With no file to write, Flush still reports success and clears the dirty mark, so callers need
  // no special case.
  EXPECT_TRUE(p.Flush());
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(p.GetInt("b"), 2);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << "memory mode left files behind";
}

TEST_F(PrefsTest, ReopeningFlushesPendingChangesOfTheOldFile) {
  Prefs p;
  p.Open(file);
  p.SetInt("a", 1);
  // No Flush is called here; Open itself must save "a" to the first file before it turns to the
  // second.
  p.Open(dir / "other.json");
  Prefs q;
  q.Open(file);
  EXPECT_EQ(q.GetInt("a"), 1);
}

TEST_F(PrefsTest, EntriesOfOtherTypesAreIgnoredButKeptInTheFile) {
  // Integers must fit 32 bits: "big" is 2^32 and "neg" is one below the minimum, so both are
  // ignored, while "u" is exactly the maximum and is accepted.
  test::WriteText(file, R"({"name":"Ann","lvl":4,"big":4294967296,"neg":-2147483649,"f":1.5,"b":true,
                           "n":null,"arr":[1,2],"obj":{"k":"v"},"u":2147483647})");
  Prefs p;
  ASSERT_EQ(p.Open(file), Prefs::OpenResult::Loaded);
  EXPECT_EQ(p.GetString("name"), "Ann");
  EXPECT_EQ(p.GetInt("lvl"), 4);
  EXPECT_EQ(p.GetInt("u"), 2147483647);
  for (const char* key : {"big", "neg", "f", "b", "n", "arr", "obj"}) {
    EXPECT_FALSE(p.HasKey(key)) << key;
    EXPECT_EQ(p.GetInt(key, -1), -1) << key;
  }
  // Ten entries less the three usable ones, name, lvl and u, leave the seven in the loop above.
  EXPECT_TRUE(Log::Contains("prefs: ignored 7 entries")) << Log::Captured().size();

  // A save keeps them as they were, and the game replacing one makes it an ordinary value.
  p.SetInt("f", 8);
  ASSERT_TRUE(p.Flush());
  // Parsed directly, because Prefs hides the ignored entries and could not show that they were
  // kept.
  auto doc = nlohmann::json::parse(test::ReadText(file));
  EXPECT_EQ(doc["big"], 4294967296LL);
  EXPECT_EQ(doc["obj"]["k"], "v");
  EXPECT_EQ(doc["f"], 8);
  EXPECT_EQ(doc["name"], "Ann");
}

TEST_F(PrefsTest, BrokenUtf8TextIsSavedWithReplacementCharacters) {
  Prefs p;
  p.Open(file);
  p.SetString("PlayerName", std::string("Bad\xff\xfe", 5));
  p.SetString("ok", "fine");
  ASSERT_TRUE(p.Flush());
  Prefs q;
  ASSERT_EQ(q.Open(file), Prefs::OpenResult::Loaded);
  EXPECT_EQ(q.GetString("ok"), "fine");
  // Each of the two invalid bytes becomes one U+FFFD, which is EF BF BD in UTF-8. Only the broken
  // text changes; the other key is saved as it was.
  EXPECT_EQ(q.GetString("PlayerName"), "Bad\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(PrefsTest, FailedSaveStaysDirtyLogsOnceAndRetries) {
  // A regular file where the folder should be makes every save fail, even for root.
  test::WriteText(dir / "blocker", "x");
  Prefs p;
  p.Open(dir / "blocker" / "prefs.json");
  p.SetInt("a", 1);
  EXPECT_FALSE(p.Flush());
  EXPECT_FALSE(p.Flush());
  EXPECT_TRUE(p.dirty());
  // Two failed saves give one message, so a store retried every frame does not flood the log.
  EXPECT_EQ(Log::Count("prefs: could not save"), 1u);
}

TEST_F(PrefsTest, ProcessWideStoreStartsInMemory) {
  Prefs& p = Prefs::Get();
  EXPECT_EQ(&p, &Prefs::Get());
  // Holds in any test order only if tests that open a file on the shared store put it back in
  // memory afterwards.
  EXPECT_TRUE(p.inMemory());
}

}  // namespace
}  // namespace dl
