#pragma once
// A GET that runs on a worker thread, so the frame loop keeps going while it downloads. The
// main thread polls done() once a frame, typically from a sequence:
//
//   auto req = dl::HttpBytesRequest::Start(url, dl::HttpOptions::Image());
//   co_await dl::WaitUntil([&] { return req->done(); });
//   dl::HttpBytesResult r = req->Take();
//
// The worker only runs HttpGetBytes; it touches nothing else. Destroying an unfinished request
// waits for the worker, which the options' time limits bound.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"

namespace dl {

class HttpBytesRequest {
 public:
  static std::unique_ptr<HttpBytesRequest> Start(std::string url, HttpOptions options = HttpOptions::Image());
  ~HttpBytesRequest();
  HttpBytesRequest(const HttpBytesRequest&) = delete;
  HttpBytesRequest& operator=(const HttpBytesRequest&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  // The outcome, once done(); the body is moved out, so call it once.
  HttpBytesResult Take();

 private:
  HttpBytesRequest() = default;

  HttpBytesResult result_;
  std::atomic<bool> done_{false};
  std::thread worker_;
};

}  // namespace dl
