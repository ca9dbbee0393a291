#pragma once
// Timed sequences as C++20 coroutines. A coroutine returns Task and awaits one of the waits
// below; the owning component's scheduler resumes it. A task may await another Task, which runs
// to its end before the caller goes on.
//
//   dl::Task Blink() { for (;;) { co_await dl::WaitForSeconds(0.5f); Toggle(); } }
//   StartCoroutine(Blink());
#include <coroutine>
#include <functional>
#include <utility>

namespace dl {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Child };

class Task {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // A throwing sequence is a gameplay fault: it is logged and the sequence ends.
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a Task runs it as a nested sequence.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Handle parent) noexcept {
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = Release();
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.seconds = seconds;
    p.until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Game time: frozen while the time scale is 0.
inline detail::WaitAwaiter WaitForSeconds(double s) {
  return {WaitKind::GameSeconds, s, {}};
}
// Real time: runs on while the game is paused (panel cascades, prompts).
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
  return {WaitKind::RealSeconds, s, {}};
}
inline detail::WaitAwaiter NextFrame() {
  return {WaitKind::NextFrame, 0.0, {}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {WaitKind::Until, 0.0, std::move(pred)};
}

}  // namespace dl
