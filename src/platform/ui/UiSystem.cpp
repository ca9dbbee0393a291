#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace dl {
namespace {
// The determinant is the factor by which the map scales areas: 0.25 at scale 0.5, 0 at scale 0.
// The limit of 1e-12 matches a uniform scale of one millionth; below it the map cannot be usefully
// inverted.
bool Degenerate(const UiLayout& l) {
  const glm::vec2 s = l.rect.size();
  return s.x <= 0.0f || s.y <= 0.0f || std::abs(glm::determinant(glm::mat2(l.toCanvas))) < 1e-12f;
}
}  // namespace

// Call it once per canvas: duplicates are not filtered, and a canvas listed twice would be walked
// and drawn twice. There is no matching removal, as handles of destroyed canvases are dropped when
// the list is next read.
void UiSystem::RegisterCanvas(Canvas* c) {
  canvases_.push_back(c);
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
  std::vector<Canvas*> out;
  for (const auto& h : canvases_) {
    Canvas* c = h.Get();
    if (c->isActiveAndEnabled() && !c->gameObject()->destroyPending()) out.push_back(c);
  }
  // Equal sort orders fall back to the serial: orders 0, 10, 0 with serials 3, 1, 2 come out as
  // serials 2, 3, 1.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial() < b->serial();
  });
  return out;
}

void UiSystem::WalkTree(GameObject& obj, const Canvas& canvas, const UiLayout& layout, bool root,
                        std::vector<Visit>& out) const {
  // An inactive object hides its whole subtree, because its children are not visited either.
  if (!obj.activeSelf()) return;
  if (!root && obj.GetComponent<Canvas>()) return;  // drawn as a canvas of its own
  // A parent goes in before its children and a sibling before the next one, so later entries lie
  // on top. Hit tests depend on this order.
  out.push_back({&obj, &canvas, layout});
  for (GameObject* child : obj.children())
    WalkTree(*child, canvas, RectTransform::ChildLayout(layout, *child), false, out);
}

std::vector<UiSystem::Visit> UiSystem::Walk() const {
  std::vector<Visit> out;
  for (Canvas* c : Canvases()) WalkTree(*c->gameObject(), *c, c->RootLayout(screen_), true, out);
  return out;
}

std::vector<UiDrawItem> UiSystem::BuildDrawList() const {
  std::vector<UiDrawItem> items;
  for (const Visit& v : Walk()) {
    for (const auto& comp : v.object->components()) {
      auto* g = ComponentCast<Graphic>(comp.get());
      if (!g || !g->enabled()) continue;
      UiDrawItem item{g, v.canvas, v.layout, v.canvas->ScaleFor(screen_), {}};
      const auto corners = v.layout.CanvasCorners();
      for (size_t i = 0; i < 4; ++i) item.screenCorners[i] = v.canvas->CanvasToScreen(corners[i], screen_);
      items.push_back(item);
    }
  }
  return items;
}

// Active state is ignored, so this also works for elements of a closed panel.
Canvas* UiSystem::CanvasOf(const GameObject& obj) const {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

UiLayout UiSystem::LayoutOf(const GameObject& obj) const {
  Canvas* canvas = CanvasOf(obj);
  if (!canvas) return {};
  std::vector<const GameObject*> chain;
  // The chain runs from the element up to just below the canvas, and is applied backwards because
  // ChildLayout needs the parent's finished layout. For canvas > panel > button it holds button,
  // panel, and the panel is laid out first.
  for (const GameObject* o = &obj; o != canvas->gameObject(); o = o->parent()) chain.push_back(o);
  UiLayout l = canvas->RootLayout(screen_);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) l = RectTransform::ChildLayout(l, **it);
  return l;
}

std::array<glm::vec2, 4> UiSystem::ScreenCorners(const GameObject& obj) const {
  std::array<glm::vec2, 4> out{};
  Canvas* canvas = CanvasOf(obj);
  if (!canvas) return out;
  const auto corners = LayoutOf(obj).CanvasCorners();
  for (size_t i = 0; i < 4; ++i) out[i] = canvas->CanvasToScreen(corners[i], screen_);
  return out;
}

bool UiSystem::IsRaycastTarget(const GameObject& obj) {
  bool hasGraphic = false;
  bool hasSelectable = false;
  for (const auto& comp : obj.components()) {
    if (auto* g = ComponentCast<const Graphic>(comp.get())) {
      hasGraphic = true;
      if (g->enabled() && g->raycastTarget) return true;
    } else if (auto* s = ComponentCast<const Selectable>(comp.get())) {
      hasSelectable = hasSelectable || s->enabled();
    }
  }
  // A button without any picture still answers taps on its own rectangle.
  return !hasGraphic && hasSelectable;
}

Selectable* UiSystem::TapHandler(GameObject& hit) {
  // Like a click on a button's label: the nearest enabled selectable up the tree takes the tap.
  for (GameObject* o = &hit; o; o = o->parent()) {
    for (const auto& comp : o->components())
      if (auto* s = ComponentCast<Selectable>(comp.get()); s && s->enabled()) return s;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

UiHit UiSystem::HitTest(glm::vec2 screenPoint) const {
  const std::vector<Canvas*> canvases = Canvases();
  UiHit hit;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (HitTree(*(*it)->gameObject(), **it, (*it)->RootLayout(screen_), true, screenPoint, hit)) return hit;
  return {};
}

bool UiSystem::HitTree(GameObject& obj, const Canvas& canvas, const UiLayout& layout, bool root,
                       glm::vec2 screenPoint, UiHit& hit) const {
  // The reverse of WalkTree's order: later children (drawn on top) first, the element last.
  if (!obj.activeSelf()) return false;
  if (!root && obj.GetComponent<Canvas>()) return false;
  const auto& children = obj.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->activeSelf() &&  // an inactive one is not laid out
        HitTree(**it, canvas, RectTransform::ChildLayout(layout, **it), false, screenPoint, hit))
      return true;
  return HitOn(obj, canvas, layout, screenPoint, hit);
}

UiHit UiSystem::HitTest(const std::vector<Visit>& visits, glm::vec2 screenPoint) const {
  for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
    UiHit hit;
    if (HitOn(*it->object, *it->canvas, it->layout, screenPoint, hit)) return hit;
  }
  return {};
}

bool UiSystem::HitOn(GameObject& obj, const Canvas& canvas, const UiLayout& layout, glm::vec2 screenPoint,
                     UiHit& hit) const {
  if (!IsRaycastTarget(obj) || !layout.Contains(canvas.ScreenToCanvas(screenPoint, screen_))) return false;
  hit.object = &obj;
  Selectable* s = TapHandler(obj);
  if (s && s->IsInteractable()) hit.target = s;
  return true;
}

bool UiSystem::PointerDown(glm::vec2 screenPoint) {
  PointerCancel();
  if (OverlayAt(screenPoint)) return false;  // the overlay's, not the UI's
  pointer_ = screenPoint;
  pointerSeen_ = true;
  // The mouse took over: the keyboard focus goes until an arrow brings it back.
  SetNavFocus(nullptr);
  navActive_ = false;
  const UiHit hit = HitTest(screenPoint);
  if (focus_ && hit.target != focus_.Get()) focus_.Reset();
  if (hit.target) {
    pressed_ = hit.target;
    hit.target->pressed_ = true;
    DragPressed(screenPoint);
  }
  return hit.target != nullptr;
}

void UiSystem::PointerMove(glm::vec2 screenPoint) {
  pointer_ = screenPoint;
  pointerSeen_ = true;
  // No hit test here: a drag goes on after the pointer has left the element.
  if (pressed_) DragPressed(screenPoint);
  const UiHit hit = HitTest(screenPoint);
  SetHovered(hit.target && !UnderCoveredArea(*hit.target->gameObject()) ? hit.target : nullptr);
}

void UiSystem::DragPressed(glm::vec2 screenPoint) {
  Selectable* s = pressed_.Get();
  Canvas* canvas = s ? CanvasOf(*s->gameObject()) : nullptr;
  if (!canvas) return;
  const UiLayout l = LayoutOf(*s->gameObject());
  // The inverse and the division by the size below need a map and a rectangle that are not zero.
  if (Degenerate(l)) return;
  const glm::vec2 c = canvas->ScreenToCanvas(screenPoint, screen_);
  const glm::vec3 local = glm::inverse(l.toCanvas) * glm::vec3(c, 1.0f);
  // The position as a fraction of the rectangle, from its bottom-left corner. With x from -100 to
  // 100, local x 50 gives 150 / 200 = 0.75, and 130 gives 1.15, which is clamped to 1.
  const glm::vec2 f = (glm::vec2(local) - l.rect.min) / l.rect.size();
  s->OnPointerAt(glm::clamp(f, glm::vec2(0.0f), glm::vec2(1.0f)));
}

void UiSystem::PointerUp(glm::vec2 screenPoint) {
  // Read before PointerCancel empties the handle. The press is cleared ahead of OnTap, so the
  // tap's handler already sees the element released.
  Selectable* s = pressed_.Get();
  PointerCancel();
  if (!s) return;
  if (HitTest(screenPoint).target == s) s->OnTap();
}

void UiSystem::PointerCancel() {
  if (Selectable* s = pressed_.Get()) s->pressed_ = false;
  pressed_.Reset();
}

glm::vec2 UiSystem::ScreenMiddle(const Visit& v) const {
  glm::vec2 middle(0.0f);
  // The mean of the corners is the rectangle's centre even when the element is rotated or its
  // pivot is off-centre.
  for (glm::vec2 p : v.layout.CanvasCorners()) middle += 0.25f * p;
  return v.canvas->CanvasToScreen(middle, screen_);
}

bool UiSystem::UncoveredAtMiddle(const std::vector<Visit>& visits, const Visit& v,
                                 const Selectable* s) const {
  if (OverlayAt(ScreenMiddle(v))) return false;
  const UiHit hit = HitTest(visits, ScreenMiddle(v));
  // Nothing answers there at all (a button drawn without a hit area): leave it to the button.
  return !hit.object || TapHandler(*hit.object) == s;
}

UiSystem::PressResult UiSystem::PressByName(std::string_view name) {
  const std::vector<Visit> visits = Walk();
  bool seen = false, covered = false, overlaid = false;
  // Several buttons may share the name. A covered one does not end the search, so one lower down
  // can still be pressed; the flags only choose the answer when none was.
  for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
    if (it->object->name() != name) continue;
    auto* b = it->object->GetComponent<Button>();
    if (!b) continue;
    if (b->IsInteractable() && OverlayAt(ScreenMiddle(*it))) {
      overlaid = true;
      continue;
    }
    if (b->IsInteractable() && !UncoveredAtMiddle(visits, *it, b)) {
      covered = true;
      continue;
    }
    // A button that is not interactable skips both cover tests and arrives here, so a refusal by
    // Press is what ends up reported as NotInteractable.
    if (b->Press()) return PressResult::Pressed;
    seen = true;
  }
  if (overlaid) return PressResult::CoveredByOverlay;
  if (covered) return PressResult::Covered;
  if (seen) return PressResult::NotInteractable;
  // Not on screen: say whether such a button exists at all, for a clearer script diagnostic.
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
  // This search ignores active state. A button of that name found here is one that Walk did not
  // list, or an answer would have been returned above.
  std::vector<GameObject*> stack;
  for (const auto& h : canvases_) stack.push_back(h->gameObject());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->name() == name && o->GetComponent<Button>()) return PressResult::Inactive;
    for (GameObject* c : o->children()) stack.push_back(c);
  }
  return PressResult::NotFound;
}

InputField* UiSystem::FindInputField(std::string_view name) const {
  const std::vector<Visit> visits = Walk();
  for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
    if (it->object->name() != name) continue;
    // Unlike PressByName, this does not ask whether the field is covered or interactable.
    if (auto* f = it->object->GetComponent<InputField>(); f && f->enabled()) return f;
  }
  return nullptr;
}

std::vector<Selectable*> UiSystem::Tappable() const {
  std::vector<Selectable*> out;
  const std::vector<Visit> visits = Walk();
  for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
    if (Degenerate(it->layout)) continue;
    for (const auto& comp : it->object->components())
      if (auto* s = ComponentCast<Selectable>(comp.get());
          s && s->IsInteractable() && UncoveredAtMiddle(visits, *it, s))
        out.push_back(s);
  }
  return out;
}

bool UiSystem::CanTap(std::string_view name) const {
  const std::vector<Visit> visits = Walk();
  for (const Visit& v : visits) {
    if (v.object->name() != name || Degenerate(v.layout)) continue;
    for (const auto& comp : v.object->components())
      if (auto* s = ComponentCast<Selectable>(comp.get());
          s && s->IsInteractable() && UncoveredAtMiddle(visits, v, s))
        return true;
  }
  return false;
}

InputField* UiSystem::focused() const {
  return focus_.Get();
}
void UiSystem::SetFocus(InputField* field) {
  focus_ = field;
}

void UiSystem::TypeText(std::string_view utf8) {
  if (InputField* f = focus_.Get()) f->Type(utf8);
}

void UiSystem::Backspace() {
  if (InputField* f = focus_.Get()) f->Backspace();
}

// The setters also clear the flags on elements that outlive the load. navActive_ stays as it was,
// so a player on keys gets a focus in the new scene from LateUpdate.
void UiSystem::OnSceneLoaded(Engine&, const std::string&) {
  PointerCancel();
  focus_.Reset();
  SetNavFocus(nullptr);
  SetHovered(nullptr);
}

// --- Keyboard and pad focus -------------------------------------------------------------------

UiRect UiSystem::ScreenBounds(const GameObject& obj) const {
  const auto c = ScreenCorners(obj);
  // Corners (10,50), (10,20), (90,20), (90,50) give min (10,20) and max (90,50); bottom-left has
  // the larger y here, so no single corner can serve as the minimum.
  UiRect r{c[0], c[0]};
  for (glm::vec2 p : c) r.min = glm::min(r.min, p), r.max = glm::max(r.max, p);
  return r;
}

bool UiSystem::UnderCoveredArea(const GameObject& obj) const {
  if (covered_.empty()) return false;
  // Partial overlap is enough, but touching edges do not count: an area ending at x 100 leaves an
  // element starting at x 100 free.
  const UiRect b = ScreenBounds(obj);
  for (const UiRect& a : covered_)
    if (a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y) return true;
  return false;
}

std::vector<Selectable*> UiSystem::Focusable() const {
  std::vector<Selectable*> out = Tappable();
  std::erase_if(out, [this](Selectable* s) { return UnderCoveredArea(*s->gameObject()); });
  return out;
}

bool UiSystem::AnyFocusCandidate() const {
  for (Canvas* c : Canvases())
    if (HasFocusCandidate(*c->gameObject(), true)) return true;
  return false;
}

bool UiSystem::HasFocusCandidate(const GameObject& obj, bool root) const {
  // WalkTree's way down, without the layouts.
  if (!obj.activeSelf()) return false;
  if (!root && obj.GetComponent<Canvas>()) return false;
  for (const auto& comp : obj.components())
    if (auto* s = ComponentCast<Selectable>(comp.get()); s && s->IsInteractable() && !UnderCoveredArea(obj))
      return true;
  for (const GameObject* child : obj.children())
    if (HasFocusCandidate(*child, false)) return true;
  return false;
}

const Canvas* UiSystem::DrawnCanvasOf(const GameObject& obj, bool& several) const {
  several = false;
  const GameObject* top = &obj;
  while (top && !top->GetComponent<Canvas>()) top = top->parent();
  if (!top || top->destroyPending()) return nullptr;
  const Canvas* found = nullptr;
  for (const auto& comp : top->components()) {
    const Canvas* c = ComponentCast<Canvas>(comp.get());
    if (!c) continue;
    if (found) {
      several = true;
      return nullptr;
    }
    found = c;
  }
  if (!found->isActiveAndEnabled()) return nullptr;
  for (const auto& h : canvases_)
    if (h.Get() == found) return found;
  return nullptr;  // not woken yet: not drawn
}

bool UiSystem::IsFocusable(const Selectable& s) const {
  if (!s.IsInteractable()) return false;  // so its object and every parent are active
  const GameObject& obj = *s.gameObject();
  bool several = false;
  const Canvas* canvas = DrawnCanvasOf(obj, several);
  if (several) {
    // Drawn once per canvas of its top object: look at every place Walk() meets it.
    const std::vector<Visit> visits = Walk();
    for (const Visit& v : visits)
      if (v.object == &obj && !Degenerate(v.layout) && UncoveredAtMiddle(visits, v, &s))
        return !UnderCoveredArea(obj);
    return false;
  }
  if (!canvas) return false;
  // Where Walk() meets it, laid out the same way, and hit-tested down the tree as HitTest() does.
  const Visit v{const_cast<GameObject*>(&obj), canvas, LayoutOf(obj)};
  if (Degenerate(v.layout) || OverlayAt(ScreenMiddle(v))) return false;
  const UiHit hit = HitTest(ScreenMiddle(v));
  if (hit.object && TapHandler(*hit.object) != &s) return false;
  return !UnderCoveredArea(obj);
}

// The old flag is cleared before the new one is set, so focusing the same element again leaves it
// marked. Null clears the focus without ending keyboard mode.
void UiSystem::SetNavFocus(Selectable* s) {
  if (Selectable* old = navFocus_.Get()) old->navFocused_ = false;
  navFocus_ = s;
  if (s) {
    s->navFocused_ = true;
    navActive_ = true;
  }
}

void UiSystem::SetHovered(Selectable* s) {
  if (hovered_.Get() == s) return;
  if (Selectable* old = hovered_.Get()) old->hovered_ = false;
  hovered_ = s;
  if (s) s->hovered_ = true;
}

namespace {
// Where the focus starts on a screen or panel: the one the scene marked, else its biggest
// button (where a screen puts its main action), the topmost then leftmost of equals.
Selectable* FirstFocus(const UiSystem& ui, const std::vector<Selectable*>& all) {
  Selectable* best = nullptr;
  UiRect bestRect;
  for (Selectable* s : all) {
    const UiRect r = ui.ScreenBounds(*s->gameObject());
    if (!best) {
      best = s, bestRect = r;
      continue;
    }
    // A mark outweighs size: a marked element replaces an unmarked one and not the reverse. Two
    // marked ones go on to be compared by size.
    if (s->preferredFocus != best->preferredFocus) {
      if (s->preferredFocus) best = s, bestRect = r;
      continue;
    }
    // Areas within 1% count as equal. Against a best of 10000, 10200 wins outright, while 10050
    // wins only if it comes earlier on screen.
    const glm::vec2 a = r.size(), b = bestRect.size();
    const float area = a.x * a.y, bestArea = b.x * b.y;
    // Tops within one pixel count as the same row, where the left one comes first.
    const bool earlier = r.min.y < bestRect.min.y - 1.0f ||
                         (std::abs(r.min.y - bestRect.min.y) <= 1.0f && r.min.x < bestRect.min.x);
    if (area > bestArea * 1.01f || (area >= bestArea * 0.99f && earlier)) best = s, bestRect = r;
  }
  return best;
}
}  // namespace

bool UiSystem::Navigate(NavDirection direction) {
  const std::vector<Selectable*> all = Focusable();
  Selectable* cur = navFocus_.Get();
  if (cur && std::find(all.begin(), all.end(), cur) == all.end()) cur = nullptr;
  if (cur && cur->OnNavigate(direction)) return true;
  if (!cur) {
    navActive_ = true;
    SetNavFocus(FirstFocus(*this, all));
    return navFocus_.Get() != nullptr;
  }
  // Window pixels, y down: the way to go and the sideways drift each candidate needs.
  const glm::vec2 way = direction == NavDirection::Up     ? glm::vec2(0, -1)
                        : direction == NavDirection::Down ? glm::vec2(0, 1)
                        : direction == NavDirection::Left ? glm::vec2(-1, 0)
                                                          : glm::vec2(1, 0);
  const UiRect from = ScreenBounds(*cur->gameObject());
  Selectable* best = nullptr;
  float bestScore = 0.0f;
  for (Selectable* s : all) {
    if (s == cur) continue;
    const UiRect to = ScreenBounds(*s->gameObject());
    const glm::vec2 d = to.center() - from.center();
    const float along = glm::dot(d, way);
    if (along <= 1.0f) continue;
    // In that direction means past the focused element's far edge: one that starts beside it
    // is off to the side, however near its centre (a wide button over a row of small ones).
    constexpr float kTouching = 2.0f;
    const float farEdge = way.x + way.y > 0.0f ? glm::dot(from.max, way) : glm::dot(from.min, way);
    const float nearEdge = way.x + way.y > 0.0f ? glm::dot(to.min, way) : glm::dot(to.max, way);
    if (nearEdge < farEdge - kTouching) continue;
    // What overlaps on the other axis is straight ahead (a row of buttons of unequal sizes) and
    // comes before anything off to the side, however near.
    const glm::vec2 side(way.y != 0.0f ? 1.0f : 0.0f, way.x != 0.0f ? 1.0f : 0.0f);
    const float gap =
        std::max(0.0f, std::max(glm::dot(to.min - from.max, side), glm::dot(from.min - to.max, side)));
    // Among equals the one most in line with the focused element wins.
    const float offset = std::abs(glm::dot(d, side));
    const float score = along + (gap > 0.0f ? 1e5f + 3.0f * gap : 0.0f) + 0.01f * offset;
    if (!best || score < bestScore) best = s, bestScore = score;
  }
  if (!best) return false;
  SetNavFocus(best);
  return true;
}

bool UiSystem::Submit() {
  // Enter while typing a name confirms it, wherever the focus is.
  if (InputField* f = focus_.Get(); f && f->IsInteractable()) return f->OnSubmit();
  Selectable* cur = navFocus_.Get();
  if (!cur || !IsFocusable(*cur)) return false;
  return cur->OnSubmit();
}

void UiSystem::SetNavSuspended(bool on) {
  if (on == navSuspended_) return;
  navSuspended_ = on;
  // Resuming needs no work: navActive_ was kept, so LateUpdate finds a new focus if keys were in
  // use.
  if (!on) return;
  if (navFocus_) {
    navFocus_->navFocused_ = false;
    navFocus_.Reset();
  }
  SetHovered(nullptr);
}

void UiSystem::LateUpdate(Engine&) {
  if (navSuspended_) return;
  if (pointerSeen_) {
    const UiHit hit = HitTest(pointer_);
    SetHovered(hit.target && !UnderCoveredArea(*hit.target->gameObject()) ? hit.target : nullptr);
  }
  if (!navActive_) return;
  // Asked every frame: the focused element alone is checked, the whole list only when it moves.
  if (Selectable* cur = navFocus_.Get(); cur && IsFocusable(*cur)) return;
  // What had the focus went under a panel, or its panel closed: the focus moves to what is on
  // top now, as soon as something there can take it.
  Selectable* next = AnyFocusCandidate() ? FirstFocus(*this, Focusable()) : nullptr;
  if (Selectable* old = navFocus_.Get()) old->navFocused_ = false;
  navFocus_ = next;
  if (next) next->navFocused_ = true;
}

}  // namespace dl
