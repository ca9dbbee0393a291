/*
 * Supplies the front end's texts by laying a JSON document over a complete built-in set. Every
 * read starts from that set and replaces a field only once its new value has passed its checks, so
 * a bad document can cost some edits but never leaves a listed text unset. Problems are gathered
 * as lines for the caller, and the shared copy, made on first use, writes them to the log.
 */
#include "scenes/MenuContent.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/engine/Log.h"
#include "scenes/ContentFile.h"

namespace {

using nlohmann::json;

// The limits, and the tutorial's page count, are also spelled out in the problem texts below, so a
// change here has to be repeated there.
constexpr int kMaxNameLimit = 32;
constexpr size_t kMaxTextBytes = 4096;

class Reader {
 public:
  explicit Reader(std::vector<std::string>* problems) : problems_(problems) {}

  // Writes to out only after both checks have passed, so a failed read leaves the caller's default
  // in place. The prefix in where makes the line point at the field: "addresses." and "rateUs"
  // give "addresses.rateUs is missing". Size is counted in bytes, not characters, and an empty
  // text is accepted.
  void Text(const json& obj, const char* key, std::string& out, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key)) return Problem(where + key + " is missing");
    const json& v = obj[key];
    if (!v.is_string() || v.get_ref<const std::string&>().size() > kMaxTextBytes)
      return Problem(where + key + " must be a text of at most 4096 bytes");
    out = v.get<std::string>();
  }
  // Without a list the line is dropped, which is what lets FromJson be called with no problems
  // argument.
  void Problem(std::string line) {
    if (problems_) problems_->push_back(std::move(line));
  }

 private:
  std::vector<std::string>* problems_;
};

}  // namespace

// nameCharacterLimit is not set here and keeps its member default of 16. The tutorial must list
// exactly kTutorialPages pages, because FromJson keeps this list whenever it rejects the
// document's own.
MenuContent MenuContent::BuiltIn() {
  MenuContent c;
  const std::string site = "https://deadline-game.example/";
  c.rateUs = site + "rate";
  c.moreGames = site + "more-games";
  c.facebook = site + "social/facebook";
  c.twitter = site + "social/twitter";
  c.youtube = site + "social/youtube";
  c.privacy = site + "privacy";
  c.shareMessage = "I'm holding the line against the undead in DEADLINE. https://deadline-game.example";
  c.playerNameLabel = "SURVIVOR";
  c.tutorial = {{"MOVE", "Walk with W A S D and look around with the mouse."},
                {"SHOOT", "Fire with the left mouse button."},
                {"BEAT THE CLOCK", "Reach the kill target before the timer hits zero."},
                {"EARN COINS", "Each zombie you kill pays 50 coins."},
                {"SURVIVE", "Armed enemies shoot back - keep moving."}};
  c.infoTitle = "ABOUT DEADLINE";
  c.infoBody = "Ten levels. One clock. Too many zombies.";
  c.version = "Version 1.0";
  c.leaderboardTitle = "LEADERBOARD";
  c.leaderboardBody = "Online rankings are not available yet.";
  c.loadingTips = {"Headshots save ammo."};
  return c;
}

MenuContent MenuContent::FromJson(const std::string& text, std::vector<std::string>* problems) {
  MenuContent c = BuiltIn();
  Reader r(problems);
  // With exceptions off, malformed text yields a discarded value. That is not an object either, so
  // the next check covers both broken JSON and a document that is, say, a list.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    r.Problem("not a JSON object");
    return c;
  }
  // Lets a missing "addresses" block read as an empty object, so each address is reported by name.
  // It has to be a named local because the reference below may refer to it.
  const json none = json::object();
  const json& addresses = doc.contains("addresses") ? doc["addresses"] : none;
  r.Text(addresses, "rateUs", c.rateUs, "addresses.");
  r.Text(addresses, "moreGames", c.moreGames, "addresses.");
  r.Text(addresses, "facebook", c.facebook, "addresses.");
  r.Text(addresses, "twitter", c.twitter, "addresses.");
  r.Text(addresses, "youtube", c.youtube, "addresses.");
  r.Text(addresses, "privacy", c.privacy, "addresses.");
  r.Text(doc, "shareMessage", c.shareMessage, "");
  r.Text(doc, "playerNameLabel", c.playerNameLabel, "");

  if (doc.contains("nameCharacterLimit")) {
    const json& v = doc["nameCharacterLimit"];
    // The range is tested as long long before narrowing to int, so a huge number cannot wrap into
    // the allowed range. 40 or 16.0 is reported and the limit stays at 16.
    if (v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= kMaxNameLimit)
      c.nameCharacterLimit = v.get<int>();
    else
      r.Problem("nameCharacterLimit must be a whole number from 1 to 32");
  }

  if (doc.contains("tutorial")) {
    const json& pages = doc["tutorial"];
    std::vector<Page> read;
    // The list is taken whole or not at all: pages collect in a separate vector, and the first bad
    // one ends the loop.
    bool ok = pages.is_array() && pages.size() == kTutorialPages;
    for (size_t i = 0; ok && i < pages.size(); ++i) {
      Page p;
      std::vector<std::string> pageProblems;
      // A page reports into its own list, used only as a pass or fail sign; the caller sees the
      // single summary line below.
      Reader pr(&pageProblems);
      pr.Text(pages[i], "title", p.title, "");
      pr.Text(pages[i], "body", p.body, "");
      ok = pageProblems.empty();
      read.push_back(std::move(p));
    }
    if (ok)
      c.tutorial = std::move(read);
    else
      r.Problem("tutorial must be a list of 5 pages, each with a title and a body text");
  }

  // Leaving out this block, or the leaderboard's, is not a problem and adds no line. A block that
  // is present but not an object reports each of its keys as missing.
  if (doc.contains("info")) {
    r.Text(doc["info"], "title", c.infoTitle, "info.");
    r.Text(doc["info"], "body", c.infoBody, "info.");
    r.Text(doc["info"], "version", c.version, "info.");
  }
  if (doc.contains("leaderboard")) {
    r.Text(doc["leaderboard"], "title", c.leaderboardTitle, "leaderboard.");
    r.Text(doc["leaderboard"], "body", c.leaderboardBody, "leaderboard.");
  }
  if (doc.contains("loadingTips")) {
    const json& tips = doc["loadingTips"];
    std::vector<std::string> read;
    for (const json& t : tips.is_array() ? tips : json::array())
      if (t.is_string() && t.get_ref<const std::string&>().size() <= kMaxTextBytes)
        read.push_back(t.get<std::string>());
    // Bad entries were skipped above, so a shorter result reveals them: three tips with one number
    // among them give 2 against 3, and the whole list is refused.
    if (tips.is_array() && !read.empty() && read.size() == tips.size())
      c.loadingTips = std::move(read);
    else
      r.Problem("loadingTips must be a non-empty list of texts");
  }
  return c;
}

const MenuContent& MenuContent::Shared() {
  // Runs on the first call only, so later edits to the file show up in the next run.
  static const MenuContent content = [] {
    const auto path = dl::ContentPath("menus.json");
    std::string text, why;
    if (!ReadContentFile(path, 1u << 20, &text, &why)) {
      dl::Log::Write("menus: " + why + "; using the built-in menu texts");
      return BuiltIn();
    }
    std::vector<std::string> problems;
    MenuContent c = FromJson(text, &problems);
    for (const auto& p : problems)
      dl::Log::Write("menus: " + path.string() + ": " + p + "; using the built-in value");
    return c;
  }();
  return content;
}
