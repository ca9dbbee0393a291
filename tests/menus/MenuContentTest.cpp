// The front end's texts and addresses kept as data: the shipped file is complete and every
// address in it can be opened; a damaged file falls back field by field.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/device/WebAddress.h"
#include "platform/engine/Content.h"
#include "scenes/MenuContent.h"

namespace {

TEST(MenuContent, TheShippedFileIsCompleteAndItsAddressesOpen) {
  std::ifstream in(dl::ContentPath("menus.json"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  const MenuContent c = MenuContent::FromJson(text.str(), &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const std::string* a : {&c.rateUs, &c.moreGames, &c.facebook, &c.twitter, &c.youtube, &c.privacy})
    EXPECT_TRUE(dl::IsOpenableWebAddress(*a)) << *a;
  ASSERT_EQ(c.tutorial.size(), 5u);
  for (const auto& p : c.tutorial) EXPECT_FALSE(p.title.empty() || p.body.empty());
  EXPECT_FALSE(c.shareMessage.empty());
  EXPECT_FALSE(c.loadingTips.empty());
}

TEST(MenuContent, DamagedDocumentsKeepTheBuiltInValues) {
  const MenuContent builtIn = MenuContent::BuiltIn();
  struct Case {
    const char* json;
    size_t problems;
  };
  const Case kCases[] = {
      {"", 1},
      {"[1, 2]", 1},
      {R"({"tutorial": [{"title": "A", "body": "B"}]})", 1},  // not five pages
      {R"({"tutorial": [1, 2, 3, 4, 5]})", 1},
      {R"({"nameCharacterLimit": 0})", 1},
      {R"({"nameCharacterLimit": 1e9})", 1},
      {R"({"addresses": {"rateUs": 7}})", 1},
      {R"({"loadingTips": []})", 1},
      {R"({"loadingTips": ["ok", 3]})", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> problems;
    const MenuContent m = MenuContent::FromJson(c.json, &problems);
    // Absent fields are reported too; count only the ones this document damages.
    size_t damaged = 0;
    for (const auto& p : problems) damaged += p.find("missing") == std::string::npos;
    EXPECT_EQ(damaged, c.problems);
    EXPECT_EQ(m.tutorial.size(), 5u);
    EXPECT_EQ(m.rateUs, builtIn.rateUs);
    EXPECT_EQ(m.nameCharacterLimit, builtIn.nameCharacterLimit);
    EXPECT_EQ(m.loadingTips, builtIn.loadingTips);
  }
}

}  // namespace
