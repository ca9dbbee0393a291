#pragma once
// The UI model's service: knows the canvases, lays elements out for the window, answers "what
// does a tap at this point hit", turns pointer gestures into taps, keeps the text focus, and
// moves a keyboard/pad focus between the selectables of whatever is on top (a panel's
// backdrop keeps everything beneath it out of reach; so do areas the app marks as covered,
// such as ads drawn over the UI).
// Drawing is the renderer's: it asks BuildDrawList() each frame and only reads the model.
//
//   auto& ui = engine.GetSystem<dl::UiSystem>();
//   ui.SetScreenSize({w, h});                 // the app, whenever the window changes
//   for (const auto& item : ui.BuildDrawList()) Draw(item);
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

namespace dl {

class Canvas;
class GameObject;
class Graphic;
class Button;
class InputField;

struct UiDrawItem {
  Graphic* graphic;  // an Image or a Text; for this frame only
  const Canvas* canvas;
  UiLayout layout;  // canvas units
  float scale;      // window pixels per canvas unit
  // The corners in window pixels (y down): bottom-left, top-left, top-right, bottom-right
  // of the element as it stands (a rotated element gives a rotated quad).
  std::array<glm::vec2, 4> screenCorners;
};

struct UiHit {
  GameObject* object = nullptr;  // the topmost raycast target under the point, if any
  Selectable* target = nullptr;  // the element that takes the tap: set only when it is interactable
};

class UiSystem : public System {
 public:
  // Covered: another element is on top at the button's middle; CoveredByOverlay: the overlay is.
  enum class PressResult { Pressed, NotFound, Inactive, NotInteractable, Covered, CoveredByOverlay };

  // The window's size in the units of pointer events. Headless runs keep 1280 x 720.
  void SetScreenSize(glm::vec2 size) { screen_ = size; }
  glm::vec2 screenSize() const { return screen_; }
  // The largest window the player's screen holds (the app sets it); 0 x 0 when there is no
  // screen to ask (headless): then every size counts as fitting.
  void SetScreenRoom(glm::vec2 room) { room_ = room; }
  glm::vec2 screenRoom() const { return room_; }

  // Active, enabled canvases in drawing order (bottom first).
  std::vector<Canvas*> Canvases() const;
  // Every enabled graphic of every active element, bottom first.
  std::vector<UiDrawItem> BuildDrawList() const;

  // The canvas an element belongs to (nearest ancestor, itself included), and its layout there.
  Canvas* CanvasOf(const GameObject& obj) const;
  UiLayout LayoutOf(const GameObject& obj) const;
  // The element's corners in window pixels (see UiDrawItem); zeros when it is on no canvas.
  std::array<glm::vec2, 4> ScreenCorners(const GameObject& obj) const;

  UiHit HitTest(glm::vec2 screenPoint) const;

  // Something drawn over every canvas that takes the pointer where it is (the ads): a pointer
  // press there never reaches the UI, nor does a script's tap. `what` names it in script
  // messages ("an ad"). The app sets it; none by default.
  void SetOverlayHitTest(std::string what, std::function<bool(glm::vec2 screenPoint)> test) {
    overlayName_ = std::move(what);
    overlay_ = std::move(test);
  }
  bool OverlayAt(glm::vec2 screenPoint) const { return overlay_ && overlay_(screenPoint); }
  const std::string& overlayName() const { return overlayName_; }

  // Pointer gestures: a tap is a down and an up on the same interactable element. Moves light
  // up the element under the pointer and drag a held slider. PointerDown says whether an
  // element took the press.
  bool PointerDown(glm::vec2 screenPoint);
  void PointerUp(glm::vec2 screenPoint);
  void PointerMove(glm::vec2 screenPoint);
  void PointerCancel();

  // Keyboard and pad. Navigate gives the focused element the press first (a slider steps),
  // else moves the focus to the nearest reachable selectable that way; with no focus yet it
  // focuses the screen's first: a preferred one, else the biggest (top left among equals). Submit presses the
  // focused element. Both return whether anything happened.
  bool Navigate(NavDirection direction);
  bool Submit();
  Selectable* navFocus() const { return navFocus_.Get(); }
  void SetNavFocus(Selectable* s);
  Selectable* hovered() const { return hovered_.Get(); }
  // While the player looks around in a level (the pointer is captured) the focus is put away,
  // to come back on the next panel.
  void SetNavSuspended(bool on);

  // Window rectangles (pixels, y down) drawn over the UI by someone else (ad banners): nothing
  // whose rectangle meets one takes the focus or the hover. Replaced on every call.
  void SetCoveredAreas(std::vector<UiRect> screenRects) { covered_ = std::move(screenRects); }
  // The element's bounding box in window pixels (y down).
  UiRect ScreenBounds(const GameObject& obj) const;

  // Headless scripts: press the topmost active, interactable button with this object name, as a
  // tap on its middle would. Covered when something else (a panel's backdrop) is on top there:
  // a script must not reach what a player cannot.
  PressResult PressByName(std::string_view name);
  // Active, enabled input field with this object name (nullptr if none).
  InputField* FindInputField(std::string_view name) const;
  // The selectables a tap could reach now (active, enabled, interactable, not covered at their
  // middle), topmost first.
  std::vector<Selectable*> Tappable() const;
  // Whether Tappable() holds one on an object with this name (without listing the others).
  bool CanTap(std::string_view name) const;

  InputField* focused() const;
  void SetFocus(InputField* field);
  void TypeText(std::string_view utf8);
  void Backspace();

  // Used by Canvas.
  void RegisterCanvas(Canvas* c);

  void OnSceneLoaded(Engine& engine, const std::string& name) override;
  // Keeps the focus and the hover on things a player can still reach (a panel opened on top).
  void LateUpdate(Engine& engine) override;

 private:
  struct Visit {
    GameObject* object;
    const Canvas* canvas;
    UiLayout layout;
  };
  // Active elements of every canvas in drawing order.
  std::vector<Visit> Walk() const;
  // Whether a tap on the middle of the element lands on `s` (nothing else on top there).
  bool UncoveredAtMiddle(const std::vector<Visit>& visits, const Visit& v, const Selectable* s) const;
  UiHit HitTest(const std::vector<Visit>& visits, glm::vec2 screenPoint) const;
  glm::vec2 ScreenMiddle(const Visit& v) const;
  std::function<bool(glm::vec2)> overlay_;
  std::string overlayName_;
  void WalkTree(GameObject& obj, const Canvas& canvas, const UiLayout& layout, bool root,
                std::vector<Visit>& out) const;
  // HitTest(Walk(), screenPoint) without the list: the tree from the top element down, so what
  // lies under the hit is never laid out. True once `hit` is found.
  bool HitTree(GameObject& obj, const Canvas& canvas, const UiLayout& layout, bool root,
               glm::vec2 screenPoint, UiHit& hit) const;
  // Fills the fresh `hit` with `obj` (laid out at `layout`) and what takes its tap when `obj`
  // is a raycast target under the point; false, leaving `hit` as it was, when not.
  bool HitOn(GameObject& obj, const Canvas& canvas, const UiLayout& layout, glm::vec2 screenPoint,
             UiHit& hit) const;
  static bool IsRaycastTarget(const GameObject& obj);
  static Selectable* TapHandler(GameObject& hit);
  // Tappable(), minus what lies under a covered area.
  std::vector<Selectable*> Focusable() const;
  // Whether Focusable() holds `s`, looking at `s` alone.
  bool IsFocusable(const Selectable& s) const;
  // Whether an interactable selectable stands on a drawn canvas outside the covered areas: with
  // none, Focusable() is empty, found without laying the screen out (panels between levels).
  bool AnyFocusCandidate() const;
  bool HasFocusCandidate(const GameObject& obj, bool root) const;
  // The canvas Walk() meets `obj` under: its nearest canvas up the tree, if drawn. `several`:
  // the object holding it holds more than one (then Walk() meets `obj` once for each).
  const Canvas* DrawnCanvasOf(const GameObject& obj, bool& several) const;
  bool UnderCoveredArea(const GameObject& obj) const;
  void SetHovered(Selectable* s);
  void DragPressed(glm::vec2 screenPoint);

  glm::vec2 screen_{1280.0f, 720.0f};
  glm::vec2 room_{0.0f, 0.0f};
  mutable std::vector<Handle<Canvas>> canvases_;
  Handle<Selectable> pressed_;
  Handle<InputField> focus_;
  Handle<Selectable> navFocus_;
  Handle<Selectable> hovered_;
  glm::vec2 pointer_{0.0f};
  bool pointerSeen_ = false;
  bool navActive_ = false;  // the player uses keys or a pad: keep a focus on screen
  bool navSuspended_ = false;
  std::vector<UiRect> covered_;
};

}  // namespace dl
