/*
 * Plays bounce scale tweens singly or as a sequence, where each tween's completion callback starts
 * the next step by recursion.
 */
#include "menus/PanelTween.h"

#include <memory>

#include "platform/engine/Assert.h"

namespace panels {

dl::Tween Pop(const dl::Handle<dl::GameObject>& element, float target, float seconds) {
  dl::GameObject* obj = element.Get();
  DL_ASSERT(obj, "a panel element is missing: the scene must set every element of the panel");
  return dl::Tween::Scale(obj, target, seconds).Ease(dl::Ease::OutBounce).Realtime();
}

namespace {

// The list sits behind a shared_ptr so that the callbacks can still read it after Chain has
// returned. An empty list goes straight to done.
void RunFrom(std::shared_ptr<std::vector<Step>> steps, size_t i, std::function<void()> done) {
  if (i == steps->size()) {
    if (done) done();
    return;
  }
  const Step& s = (*steps)[i];
  // Tested before Pop, which would assert on a missing element; done is not called on this path.
  if (!s.element) return;
  Pop(s.element, s.target, s.seconds).OnComplete([steps, i, done = std::move(done)]() mutable {
    RunFrom(steps, i + 1, std::move(done));
  });
}

}  // namespace

void Chain(std::vector<Step> steps, std::function<void()> done) {
  RunFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0, std::move(done));
}

void Entry(const dl::Handle<dl::GameObject>& root, float seconds, std::function<void()> done) {
  dl::GameObject* panel = root.Get();
  DL_ASSERT(panel && panel->childCount() > 0, "a panel root needs its content as its first child");
  dl::Tween::Scale(panel->GetChild(0), 1.0f, seconds).Ease(dl::Ease::OutBounce).OnComplete(std::move(done));
}

}  // namespace panels
