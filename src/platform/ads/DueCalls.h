#pragma once
// The calls a simulated network schedules on the real clock (load results, show events, retries),
// as both networks keep them: fired in the order they fall due, and those due at the same moment
// in the order they were made. Internal to the simulators.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace dl::ads::detail {

class DueCalls {
 public:
  void At(double due, std::function<void()> fire) { pending_.push_back({due, nextSeq_++, std::move(fire)}); }

  // Fires every call due by `now`. A call made while they fire waits for the next update, even
  // one due at once: an event's handler that loads or shows again hears back a frame later.
  void FireDue(double now) {
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->due <= now) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& d : due) d.fire();
  }

 private:
  struct Pending {
    double due;
    uint64_t seq;
    std::function<void()> fire;
  };
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 1;
};

}  // namespace dl::ads::detail
