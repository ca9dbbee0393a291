/*
 * Builds the options panel and wires it to the OptionsPannelHandler on its root. Three pages share
 * the middle of one card, and a tab click asks the handler to show one of them. The setting and
 * key rows come from the descriptor and binding lists, and each control is registered with the
 * handler as it is made. Button clicks reach the handler through a handle instead of a raw
 * pointer. The finished panel is returned inactive.
 */
#include "scenes/OptionsPanel.h"

#include <algorithm>
#include <string>

#include "menus/OptionsPannelHandler.h"
#include "menus/SettingDescriptor.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Slider.h"
#include "scenes/MainMenuWidgets.h"

namespace mainmenu {

using namespace mmui;

namespace {

constexpr float kTop = 160.0f;  // first row of a page, card units from the middle
constexpr glm::vec2 kCard{660, 600};
constexpr float kRowsSpan = 390.0f;  // from the first row down to just above the reset button

dl::Text* RowLabel(Build& b, dl::GameObject* page, const std::string& text, float y) {
  dl::Text* t = Label(b.e, page, "Label", {0.5f, 0.5f}, {-190, y}, {240, 30}, text, 20, kWhite);
  t->alignment = dl::TextAnchor::MiddleLeft;
  return t;
}

// The track carries the slider and takes the pointer, so the fill has its raycast target off. The
// fill is 4 units narrower and 6 lower than the track, which leaves a thin border around it. The
// value text starts empty and goes to the handler together with the slider.
void SliderRow(Build& b, OptionsPannelHandler& h, dl::GameObject* page, const SettingDescriptor& s, float y) {
  RowLabel(b, page, s.label, y);
  dl::Image* track = dl::ui::CreateImage(b.e, page, s.id, {0.5f, 0.5f}, {70, y}, {260, 24}, kBar);
  dl::Image* fill =
      dl::ui::CreateImage(b.e, track->gameObject(), "Fill", {0.5f, 0.5f}, {0, 0}, {256, 18}, kRed);
  fill->type = dl::ImageType::Filled;
  fill->raycastTarget = false;
  auto* slider = track->gameObject()->AddComponent<dl::Slider>();
  slider->fill = fill;
  dl::Text* value = Label(b.e, page, "Value", {0.5f, 0.5f}, {265, y}, {110, 30}, "", 20, kGold, true);
  h.AddSlider(s, slider, value);
}

void ButtonRow(Build& b, OptionsPannelHandler& h, dl::GameObject* page, const SettingDescriptor& s, float y) {
  RowLabel(b, page, s.label, y);
  const float width = s.buttonWidth;
  // Adding half the width keeps the left edge at -60 whatever the width: 200 gives a centre of 40
  // and a span from -60 to 140. The slider track, 260 wide around 70, starts at -60 too, so both
  // kinds of row line up.
  dl::Button* button =
      MakeButton(b.e, page, s.id, {0.5f, 0.5f}, {-60 + width * 0.5f, y}, {width, 28}, "-", kGrey, 18);
  h.AddToggle(s, button);
}

// Each page has the card's size and sits at its middle, so pages overlap and are meant to be shown
// one at a time.
dl::GameObject* Page(Build& b, dl::GameObject* card, const char* name) {
  return dl::ui::CreateElement(b.e, card, name, {0.5f, 0.5f}, {0, 0}, kCard)->gameObject();
}

void DisplayPage(Build& b, OptionsPannelHandler& h, dl::GameObject* page,
                 dl::Handle<OptionsPannelHandler> hh) {
  // A row per setting, in the descriptors' order, 30 units apart while they fit above the reset
  // button (13 rows do), closer when there are more.
  const auto& settings = DisplayAndSoundSettings();
  // With 15 settings the step is 390 / 15 = 26. The inner max keeps an empty list from dividing by
  // zero.
  const float step = std::min(30.0f, kRowsSpan / static_cast<float>(std::max<size_t>(settings.size(), 1)));
  float y = kTop;
  for (const SettingDescriptor& s : settings) {
    if (s.kind == SettingDescriptor::Kind::kSlider)
      SliderRow(b, h, page, s, y);
    else
      ButtonRow(b, h, page, s, y);
    y -= step;
  }
  // Stands level with the card's DONE button, at -190 against 190. It belongs to the page, so it
  // is hidden along with it, while DONE stays for all pages.
  dl::Button* reset =
      MakeButton(b.e, page, "ResetOptionsButton", {0.5f, 0.0f}, {-190, 20}, {200, 44}, "RESET", kGrey, 20);
  Bind(reset, hh, &OptionsPannelHandler::ResetDisplayAndSound);
}

// The default bindings supply the rows' ids and labels only; the key captions start as "-", and
// the handler receives each button with its action id and slot. Slot 0 is centred at x 10 and slot
// 1 at 170, which leaves 10 units between buttons 150 wide.
void KeysPage(Build& b, OptionsPannelHandler& h, dl::GameObject* page, dl::Handle<OptionsPannelHandler> hh) {
  float y = kTop;
  for (const dl::ActionBinding& a : dl::InputBindings::Defaults().actions()) {
    RowLabel(b, page, a.label, y);
    for (size_t slot = 0; slot < dl::InputBindings::kSlots; ++slot) {
      dl::Button* key = MakeButton(b.e, page, "Key_" + a.id + "_" + std::to_string(slot), {0.5f, 0.5f},
                                   {10 + 160.0f * slot, y}, {150, 27}, "-", kGrey, 17);
      h.AddKeyButton(a.id, slot, key);
    }
    // One unit more than a key button's height, so neighbouring rows never touch.
    y -= 28;  // room for every row above the reset button
  }
  // y is already one step below the last row here. After ten rows it is 160 - 280 = -120, and the
  // hint lands at -132.
  dl::Text* hint = Label(b.e, page, "KeyHint", {0.5f, 0.5f}, {0, y - 12}, {620, 44}, "", 17, kMuted);
  h.keyHint = hint;
  dl::Button* reset =
      MakeButton(b.e, page, "ResetKeysButton", {0.5f, 0.0f}, {-190, 20}, {200, 44}, "RESET KEYS", kGrey, 20);
  Bind(reset, hh, &OptionsPannelHandler::ResetKeys);
}

// Takes no handler because the page is plain text with nothing to change or update.
void PadPage(Build& b, dl::GameObject* page) {
  float y = kTop;
  Label(b.e, page, "PadNote", {0.5f, 0.5f}, {0, y}, {600, 30}, "Game pad controls are fixed.", 20, kMuted);
  for (const auto& [control, does] : dl::FixedPadControls()) {
    // Steps down before placing the row because the note holds the first line: the note is at 160,
    // the first control at 126.
    y -= 34;
    RowLabel(b, page, control, y)->color = kGold;
    Label(b.e, page, "Does", {0.5f, 0.5f}, {120, y}, {300, 30}, does, 20, kWhite)->alignment =
        dl::TextAnchor::MiddleLeft;
  }
}

}  // namespace

dl::GameObject* BuildOptionsPanel(Build& b) {
  dl::GameObject* root = PanelRoot(b.e, b.canvas, "OptionsPanel");
  dl::GameObject* card = Card(b.e, root, "OptionsContent", kCard, 1.0f);
  Label(b.e, card, "OptionsTitle", {0.5f, 1.0f}, {0, -22}, {520, 50}, "CONTROLS & DISPLAY", 34, kWhite, true);
  auto* h = root->AddComponent<OptionsPannelHandler>();
  h->OptionsPanel = root;
  dl::Handle<OptionsPannelHandler> hh(h);

  // The names, the labels and the pages array below are matched by index, and that index is what
  // ShowPage receives. A new page needs an entry in each, in the same position, and a higher
  // kPages.
  const char* tabNames[] = {"OptionsTabDisplay", "OptionsTabKeys", "OptionsTabPad"};
  const char* tabLabels[] = {"DISPLAY & SOUND", "KEYS", "GAME PAD"};
  for (int i = 0; i < OptionsPannelHandler::kPages; ++i) {
    dl::Button* tab = MakeButton(b.e, card, tabNames[i], {0.5f, 0.5f}, {-210.0f + 210.0f * i, 205}, {200, 42},
                                 tabLabels[i], kGrey, 18);
    tab->preferredFocus = true;  // the keyboard starts on the tabs, not on a reset
    // i is captured by value so each tab keeps its own page number. The handle is looked up at
    // click time, and the click does nothing if the handler is gone.
    tab->onClick.AddListener([hh, i] {
      if (OptionsPannelHandler* p = hh.Get()) p->ShowPage(i);
    });
    h->tabs[i] = tab;
  }
  dl::GameObject* pages[] = {Page(b, card, "OptionsDisplayPage"), Page(b, card, "OptionsKeysPage"),
                             Page(b, card, "OptionsPadPage")};
  DisplayPage(b, *h, pages[0], hh);
  KeysPage(b, *h, pages[1], hh);
  PadPage(b, pages[2]);
  // No page is hidden here; the handler receives all the roots to switch between.
  for (int i = 0; i < OptionsPannelHandler::kPages; ++i) h->pages[i] = pages[i];

  dl::Button* done =
      MakeButton(b.e, card, "OptionsDoneButton", {0.5f, 0.0f}, {190, 20}, {200, 44}, "DONE", kGreen, 22);
  Bind(done, hh, &OptionsPannelHandler::OnOptionsPannelClose);
  // The corner X calls the same method as DONE, so the two ways out cannot behave differently.
  dl::Button* close =
      MakeButton(b.e, card, "CloseOptionsButton", {1.0f, 1.0f}, {-14, -14}, {52, 52}, "X", kRed, 26);
  Bind(close, hh, &OptionsPannelHandler::OnOptionsPannelClose);
  root->SetActive(false);
  return root;
}

}  // namespace mainmenu
