#pragma once
// Types of the two simulated ad-network SDKs: their event subscriptions, and (from AdScreen.h)
// the screen anchors, layout and on-screen model they share with whoever draws their ads.
#include <functional>
#include <vector>

#include "platform/adscreen/AdScreen.h"

namespace dl::ads {

// Subscribers of one SDK event. Handlers run on the main thread from the SDK's frame update,
// never inside the call that caused them. A handler may subscribe further handlers or start
// new loads; those take effect from the next event on.
template <class... Args>
class AdEvent {
 public:
  void operator+=(std::function<void(Args...)> fn) { subs_.push_back(std::move(fn)); }
  void Invoke(Args... args) const {
    auto copy = subs_;
    for (auto& f : copy) f(args...);
  }
  size_t subscribers() const { return subs_.size(); }

 private:
  std::vector<std::function<void(Args...)>> subs_;
};

}  // namespace dl::ads
