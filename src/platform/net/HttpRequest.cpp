#include "platform/net/HttpRequest.h"

#include "platform/engine/Assert.h"

namespace dl {

std::unique_ptr<HttpBytesRequest> HttpBytesRequest::Start(std::string url, HttpOptions options) {
  std::unique_ptr<HttpBytesRequest> req(new HttpBytesRequest());
  HttpBytesRequest* self = req.get();
  self->worker_ = std::thread([self, url = std::move(url), options] {
    self->result_ = HttpGetBytes(url, options);
    self->done_.store(true, std::memory_order_release);
  });
  return req;
}

HttpBytesRequest::~HttpBytesRequest() {
  if (worker_.joinable()) worker_.join();
}

HttpBytesResult HttpBytesRequest::Take() {
  DL_ASSERT(done(), "HttpBytesRequest::Take before the request finished");
  return std::move(result_);
}

}  // namespace dl
