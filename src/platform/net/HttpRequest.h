#pragma once
// A GET that runs on a worker thread, so the frame loop keeps going while it downloads. The
// main thread polls done() once a frame, typically from a sequence:
//
//   auto req = dl::HttpBytesRequest::Start(url, dl::HttpOptions::Image());
//   co_await dl::WaitUntil([&] { return req->done(); });
//   dl::HttpBytesResult r = req->Take();
//
// The worker only runs HttpGetBytes on state it shares with the request; it touches nothing
// else. Destroying an unfinished request never waits: the transfer is told to abort and the
// worker ends on its own shortly after.
//
// Runs on a fixed clock (headless) set DeliverAtFixedDelay: each result is then handed over
// exactly that many clock seconds after its request, waiting for the worker at that moment if
// it is not finished (bounded by the request's time limits), so the same inputs give the same
// run however fast the network answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"

namespace dl {

class HttpBytesRequest {
 public:
  static std::unique_ptr<HttpBytesRequest> Start(std::string url, HttpOptions options = HttpOptions::Image());
  ~HttpBytesRequest();
  HttpBytesRequest(const HttpBytesRequest&) = delete;
  HttpBytesRequest& operator=(const HttpBytesRequest&) = delete;

  bool done() const;
  // The outcome, once done(); the body is moved out, so call it once.
  HttpBytesResult Take();

  // Requests started from now on deliver `delay` seconds of `clock` after they started.
  static void DeliverAtFixedDelay(std::function<double()> clock, double delay);
  // Back to delivering as soon as the worker finishes (the default).
  static void DeliverWhenReady();

 private:
  struct Shared;
  HttpBytesRequest() = default;
  bool WaitForWorker() const;
  void NoteDelivery() const;

  std::shared_ptr<Shared> shared_;
  std::function<double()> clock_;  // empty: deliver when ready
  double deliverAt_ = 0.0;
  mutable bool delivered_ = false;
  uint32_t ordinal_ = 0;  // among the background downloads of the run (recording and replay)
};

}  // namespace dl
