#pragma once
// Delayed calls by name and coroutine sequences, each owned by a component. The engine
// forgets a component's entries when it is destroyed, so nothing runs on a dead owner.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Time.h"

namespace dl {

class Component;

class Scheduler {
 public:
  explicit Scheduler(const Time* clock) : now_(clock) {}
  ~Scheduler();

  // Calls: rate < 0 means once. Due times are in game time.
  void Invoke(Component* owner, std::string name, double delay, double rate, std::function<void()> fn);
  void CancelInvoke(Component* owner, std::string_view name);
  void CancelInvokes(Component* owner);
  bool IsInvoking(const Component* owner, std::string_view name) const;

  // Runs the task at once up to its first wait. Returns an id for StopCoroutine (0 if it already ended).
  uint64_t StartCoroutine(Component* owner, Task task);
  void StopCoroutine(uint64_t id);
  void StopCoroutines(const Component* owner);
  size_t RunningCoroutines(const Component* owner) const;

  // Fires due calls and resumes due sequences for this frame.
  void Advance();

  void Clear();

 private:
  struct Call {
    Handle<Component> ownerHandle;
    std::string name;
    double due;
    double rate;
    std::function<void()> fn;
    bool dead = false;
  };
  struct Routine {
    uint64_t id;
    Handle<Component> ownerHandle;
    std::vector<Task::Handle> stack;  // innermost last
    long long readyFrame = 0;
    double due = 0.0;
    bool dead = false;
    bool running = false;  // being resumed right now: destroying its frame must wait
  };

  // Resumes the innermost frame; returns false once the whole sequence has ended.
  bool Step(size_t index);
  bool Ready(const Routine& r) const;
  void Arm(Routine& r);
  static void DestroyStack(Routine& r);

  std::vector<Call> calls_;
  std::vector<Routine> routines_;
  uint64_t nextId_ = 1;
  const Time* now_;
};

}  // namespace dl
