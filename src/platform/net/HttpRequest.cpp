/*
 * Runs a byte download on a detached thread and lets the game poll for it with done, then collect
 * it with Take. The worker and the request meet only in Shared, whose mutex guards the result and
 * the finished flag. Delivery comes when the worker ends, at a fixed delay on a given clock, or,
 * in a replay, on the recorded frame with no worker at all.
 */
#include "platform/net/HttpRequest.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/Assert.h"
#include "platform/net/DownloadJournal.h"

namespace dl {
namespace {

// An empty clock means requests are delivered as soon as their worker is done.
struct FixedDelivery {
  std::function<double()> clock;
  double delay = 0.0;
};

FixedDelivery& Delivery() {
  static FixedDelivery d;
  return d;
}

constexpr const char* kLateError = "timed out waiting for the download";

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
  // The flag lives in Shared, which the worker's captured pointer keeps alive until the transfer
  // is over.
  options.cancel = &shared->cancel;
  req->shared_ = shared;
  req->ordinal_ = DownloadJournal::Begin(RecordedDownload::Kind::Bytes);
  // A replay hands over the recorded result on its frame; nothing goes out.
  if (DownloadJournal::replaying()) return req;
  if (Delivery().clock) {
    // The clock is copied into the request, so a later change of delivery mode leaves requests
    // already started as they are. Started at 2.0 with a delay of 0.5, this one is due at 2.5.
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

// False when the worker has still not finished. With limits of 3 s and 10 s the wait lasts at most
// 14 s.
bool HttpBytesRequest::WaitForWorker() const {
  std::unique_lock l(shared_->m);
  // libcurl ends the transfer at its own limits; the extra second covers its slack.
  return shared_->cv.wait_for(l, shared_->limit + std::chrono::seconds(1),
                              [this] { return shared_->finished; });
}

bool HttpBytesRequest::done() const {
  // Once true the answer stays true, which also keeps the delivery from being noted twice.
  if (delivered_) return true;
  if (DownloadJournal::replaying()) {
    const RecordedDownload* d = DownloadJournal::Find(RecordedDownload::Kind::Bytes, ordinal_);
    // A download missing from the recording never becomes done.
    delivered_ = d && DownloadJournal::frame() >= d->frame;
    return delivered_;
  }
  if (clock_) {
    // The small margin keeps rounding in the summed clock from pushing delivery one poll later.
    if (clock_() + 1e-9 < deliverAt_) return false;
    // Blocks at the due time so that delivery falls on the same poll however slow the network was.
    // The request counts as delivered even if the wait runs out; Take then returns the late error.
    WaitForWorker();
    delivered_ = true;
  } else {
    std::lock_guard l(shared_->m);
    delivered_ = shared_->finished;
  }
  if (delivered_) NoteDelivery();
  return delivered_;
}

// What Take will hand over, as a recording keeps it.
void HttpBytesRequest::NoteDelivery() const {
  // done has released this mutex by now; it is not recursive, so calling this with it held would
  // deadlock.
  std::lock_guard l(shared_->m);
  if (!shared_->finished) {
    HttpStatus late;
    late.error = kLateError;
    DownloadJournal::Note(RecordedDownload::Kind::Bytes, ordinal_, late, {});
    return;
  }
  const auto& body = shared_->result.body;
  DownloadJournal::Note(RecordedDownload::Kind::Bytes, ordinal_, shared_->result,
                        std::string(body.begin(), body.end()));
}

HttpBytesResult HttpBytesRequest::Take() {
  DL_ASSERT(done(), "HttpBytesRequest::Take before the request finished");
  if (DownloadJournal::replaying()) {
    HttpBytesResult r;
    if (const RecordedDownload* d = DownloadJournal::Find(RecordedDownload::Kind::Bytes, ordinal_)) {
      static_cast<HttpStatus&>(r) = d->status;
      r.body.assign(d->body.begin(), d->body.end());
    }
    return r;
  }
  std::lock_guard l(shared_->m);
  if (!shared_->finished) {
    // Nobody will collect the result any more, so the worker is told to give up.
    shared_->cancel.store(true, std::memory_order_relaxed);
    HttpBytesResult late;
    late.error = kLateError;
    return late;
  }
  // Moves the body out, so call Take once per request.
  return std::move(shared_->result);
}

void HttpBytesRequest::DeliverAtFixedDelay(std::function<double()> clock, double delay) {
  Delivery() = {std::move(clock), delay};
}

void HttpBytesRequest::DeliverWhenReady() {
  Delivery() = {};
}

}  // namespace dl
