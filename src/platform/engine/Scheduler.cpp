#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace dl {
namespace {
// Fixed steps of 1/60 s summed in floating point land a hair short of round numbers; a wait
// of exactly 10 s must still end on the 600th frame.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
  Clear();
}

void Scheduler::Invoke(Component* owner, std::string name, double delay, double rate,
                       std::function<void()> fn) {
  calls_.push_back(Call{Handle<Component>(owner), std::move(name), now_->time + delay, rate, std::move(fn)});
}

void Scheduler::CancelInvoke(Component* owner, std::string_view name) {
  for (Call& c : calls_)
    if (!c.dead && c.ownerHandle.Get() == owner && c.name == name) c.dead = true;
}

void Scheduler::CancelInvokes(Component* owner) {
  for (Call& c : calls_)
    if (!c.dead && c.ownerHandle.Get() == owner) c.dead = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
  for (const Call& c : calls_)
    if (!c.dead && c.ownerHandle.Get() == owner && c.name == name) return true;
  return false;
}

uint64_t Scheduler::StartCoroutine(Component* owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return 0;
  const uint64_t id = nextId_++;
  Routine r;
  r.id = id;
  r.ownerHandle = Handle<Component>(owner);
  r.stack.push_back(h);
  routines_.push_back(std::move(r));
  // Runs at once up to its first wait, as callers expect of a freshly started sequence.
  const size_t index = routines_.size() - 1;
  if (!Step(index)) return 0;
  return id;
}

void Scheduler::StopCoroutine(uint64_t id) {
  for (Routine& r : routines_)
    if (r.id == id && !r.dead) {
      r.dead = true;
      if (!r.running) DestroyStack(r);
    }
}

void Scheduler::StopCoroutines(const Component* owner) {
  for (Routine& r : routines_)
    if (!r.dead && r.ownerHandle.Get() == owner) {
      r.dead = true;
      if (!r.running) DestroyStack(r);
    }
}

size_t Scheduler::RunningCoroutines(const Component* owner) const {
  size_t n = 0;
  for (const Routine& r : routines_)
    if (!r.dead && r.ownerHandle.Get() == owner) ++n;
  return n;
}

void Scheduler::DestroyStack(Routine& r) {
  // Innermost first: a parent frame may own locals the child refers to.
  while (!r.stack.empty()) {
    r.stack.back().destroy();
    r.stack.pop_back();
  }
}

bool Scheduler::Step(size_t index) {
  for (;;) {
    Task::Handle h = routines_[index].stack.back();
    routines_[index].running = true;
    h.resume();
    // The vector may have grown while the sequence ran: index again, never keep a reference.
    Routine& r = routines_[index];
    r.running = false;
    if (r.dead) {
      DestroyStack(r);
      return false;
    }
    if (h.done()) {
      h.destroy();
      r.stack.pop_back();
      if (r.stack.empty()) {
        r.dead = true;
        return false;
      }
      continue;  // the child ended: the parent goes on in the same frame
    }
    auto& p = h.promise();
    if (p.wait == WaitKind::Child) {
      Task::Handle child = std::exchange(p.child, {});
      p.wait = WaitKind::None;
      if (child) r.stack.push_back(child);
      continue;
    }
    Arm(r);
    return true;
  }
}

void Scheduler::Arm(Routine& r) {
  const auto& p = r.stack.back().promise();
  r.readyFrame = now_->frameCount + 1;
  switch (p.wait) {
    case WaitKind::GameSeconds:
      r.due = now_->time + p.seconds;
      break;
    case WaitKind::RealSeconds:
      r.due = now_->realtime + p.seconds;
      break;
    default:
      r.due = 0.0;
      break;
  }
}

bool Scheduler::Ready(const Routine& r) const {
  if (now_->frameCount < r.readyFrame) return false;
  const auto& p = r.stack.back().promise();
  switch (p.wait) {
    case WaitKind::GameSeconds:
      return now_->time + kEpsilon >= r.due;
    case WaitKind::RealSeconds:
      return now_->realtime + kEpsilon >= r.due;
    case WaitKind::Until:
      return !p.until || p.until();
    default:
      return true;
  }
}

void Scheduler::Advance() {
  // Delayed calls, earliest due first; a repeating call keeps its overshoot (next = due + rate).
  std::vector<size_t> due;
  for (size_t i = 0; i < calls_.size(); ++i) {
    Call& c = calls_[i];
    if (c.dead) continue;
    if (!c.ownerHandle) {
      c.dead = true;
      continue;
    }
    if (now_->time + kEpsilon >= c.due) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) { return calls_[a].due < calls_[b].due; });
  for (size_t i : due) {
    if (calls_[i].dead || !calls_[i].ownerHandle) continue;
    std::function<void()> fn;
    if (calls_[i].rate < 0.0) {
      calls_[i].dead = true;
      fn = std::move(calls_[i].fn);
    } else {
      calls_[i].due += calls_[i].rate;
      fn = calls_[i].fn;
    }
    fn();  // may add calls: calls_ can reallocate, so nothing above holds a reference
  }
  std::erase_if(calls_, [](const Call& c) { return c.dead; });

  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Routine& r = routines_[i];
    if (r.dead) continue;
    if (!r.ownerHandle) {
      r.dead = true;
      DestroyStack(r);
      continue;
    }
    if (Ready(r)) Step(i);
  }
  std::erase_if(routines_, [](const Routine& r) { return r.dead && r.stack.empty(); });
}

void Scheduler::Clear() {
  for (Routine& r : routines_) DestroyStack(r);
  routines_.clear();
  calls_.clear();
}

}  // namespace dl
