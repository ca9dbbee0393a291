/*
 * Start gives a detached thread a share of the request's state; the thread runs the blocking GET,
 * then publishes the result under the mutex. done() peeks at the finished flag or, on a fixed
 * clock, blocks for the worker once the due time has come. Take() moves the result out, or reports
 * a timeout if the worker still has none.
 */
#include "platform/net/HttpRequest.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/Assert.h"

namespace dl {
namespace {

struct FixedDelivery {
  std::function<double()> clock;
  double delay = 0.0;
};

FixedDelivery& Delivery() {
  static FixedDelivery d;
  return d;
}

}  // namespace

// Owned jointly by the request and its worker, so either may go first.
struct HttpBytesRequest::Shared {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  HttpBytesResult result;
  std::atomic<bool> cancel{false};
  std::chrono::milliseconds limit{0};
};

std::unique_ptr<HttpBytesRequest> HttpBytesRequest::Start(std::string url, HttpOptions options) {
  std::unique_ptr<HttpBytesRequest> req(new HttpBytesRequest());
  auto shared = std::make_shared<Shared>();
  shared->limit = options.connectTimeout + options.totalTimeout;
  // The flag lives in Shared, which the thread's lambda also holds, so this pointer outlasts the
  // request.
  options.cancel = &shared->cancel;
  req->shared_ = shared;
  if (Delivery().clock) {
    // Copied per request, so changing the delivery mode later leaves requests already started as
    // they were.
    req->clock_ = Delivery().clock;
    req->deliverAt_ = req->clock_() + Delivery().delay;
  }
  std::thread([shared, url = std::move(url), options] {
    HttpBytesResult r = HttpGetBytes(url, options);
    {
      std::lock_guard l(shared->m);
      shared->result = std::move(r);
      shared->finished = true;
    }
    shared->cv.notify_all();
  }).detach();
  return req;
}

HttpBytesRequest::~HttpBytesRequest() {
  // The worker keeps its share of the state and finishes by itself once libcurl sees the flag.
  shared_->cancel.store(true, std::memory_order_relaxed);
}

bool HttpBytesRequest::WaitForWorker() const {
  std::unique_lock l(shared_->m);
  // libcurl ends the transfer at its own limits; the extra second covers its slack.
  return shared_->cv.wait_for(l, shared_->limit + std::chrono::seconds(1),
                              [this] { return shared_->finished; });
}

bool HttpBytesRequest::done() const {
  if (delivered_) return true;
  if (clock_) {
    // The slack absorbs rounding in a summed clock: started at 2.0 with delay 0.5, a reading of
    // 2.4999999999 already counts as due.
    if (clock_() + 1e-9 < deliverAt_) return false;
    // A wait that runs out still counts as delivered; Take() then finds finished unset and returns
    // the error.
    WaitForWorker();
    delivered_ = true;
    return true;
  }
  std::lock_guard l(shared_->m);
  delivered_ = shared_->finished;
  return delivered_;
}

HttpBytesResult HttpBytesRequest::Take() {
  DL_ASSERT(done(), "HttpBytesRequest::Take before the request finished");
  std::lock_guard l(shared_->m);
  if (!shared_->finished) {
    shared_->cancel.store(true, std::memory_order_relaxed);
    HttpBytesResult late;
    late.error = "timed out waiting for the download";
    return late;
  }
  return std::move(shared_->result);
}

void HttpBytesRequest::DeliverAtFixedDelay(std::function<double()> clock, double delay) {
  Delivery() = {std::move(clock), delay};
}

void HttpBytesRequest::DeliverWhenReady() {
  Delivery() = {};
}

}  // namespace dl
