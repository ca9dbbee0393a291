/*
 * Gives out a clip's samples, rendering lazy clips on demand and keeping the last result inside
 * the clip. A request passes through one shared queue to a single background thread, which calls
 * PcmAt() and drops the returned pointer, since the clip itself keeps the samples. Callers poll
 * ReadyAt() to learn when they can be had without a render. Each clip's lock guards its render
 * state, the worker's lock its queue and flags.
 */
#include "platform/audio/AudioClip.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>

namespace dl {

size_t AudioClip::frames() const {
  // Adding 0.5 rounds to the nearest frame: 0.5 s at 22050 gives 11025.
  if (lazy()) return static_cast<size_t>(length * sampleRate + 0.5);
  return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

double AudioClip::duration() const {
  if (lazy()) return length;
  return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
}

AudioClip::Pcm AudioClip::PcmAt(int rate) const {
  if (!lazy()) {
    // Shares the clip's own vector without copying it; the clip outlives every user of it.
    return Pcm(Pcm(), &samples);
  }
  if (rate <= 0) rate = sampleRate;
  std::unique_lock<std::mutex> lock(mutex_);
  // Another thread rendering this clip: wait for it rather than render twice.
  done_.wait(lock, [&] { return renderingRate_ == 0; });
  // Tested after the wait, so a thread that waited for this same rate takes the finished result.
  // Only one rate is kept; rendering another replaces it, while earlier holders keep their own
  // samples alive.
  if (rendered_ && renderedRate_ == rate) return rendered_;
  renderingRate_ = rate;
  lock.unlock();  // ReadyAt() must not wait for a render
  Pcm pcm = std::make_shared<const std::vector<int16_t>>(render(rate));
  lock.lock();
  rendered_ = std::move(pcm);
  renderedRate_ = rate;
  renderingRate_ = 0;
  done_.notify_all();
  return rendered_;
}

bool AudioClip::ReadyAt(int rate) const {
  if (!lazy()) return true;
  if (rate <= 0) rate = sampleRate;
  std::lock_guard<std::mutex> lock(mutex_);
  return rendered_ && renderedRate_ == rate;
}

namespace {

class Worker {
 public:
  ~Worker() {
    {
      // Queued clips are dropped, but a render under way finishes before the join returns.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Request(const AudioClipPtr& clip, int rate, bool first) {
    if (!clip || !clip->lazy() || clip->ReadyAt(rate)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if (it->first == clip && it->second == rate) {
        // A clip already queued keeps its place unless it is now urgent; then it moves to the
        // front.
        if (!first) return;
        queue_.erase(it);
        break;
      }
    if (first)
      queue_.emplace_front(clip, rate);
    else
      queue_.emplace_back(clip, rate);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }

  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The clip being rendered has already left the queue, so an empty queue alone does not mean
    // done.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void Run() {
    // Below the frame loop: on a busy machine the first frames come before the sounds.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      auto [clip, rate] = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      clip->PcmAt(rate);
      // Releases the worker's hold while unlocked and before Drain() can return.
      clip.reset();
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::pair<AudioClipPtr, int>> queue_;
  std::thread thread_;
  bool busy_ = false;
  bool stop_ = false;
};

Worker& SharedWorker() {
  static Worker worker;
  return worker;
}

}  // namespace

void ClipRenderQueue::Request(const AudioClipPtr& clip, int rate, bool first) {
  SharedWorker().Request(clip, rate, first);
}

void ClipRenderQueue::Drain() {
  SharedWorker().Drain();
}

}  // namespace dl
