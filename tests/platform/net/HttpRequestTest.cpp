// The background byte request: the caller keeps running while it downloads, and every outcome
// comes back as a result.
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/LoopbackHttpServer.h"

namespace {

bool AwaitDone(const dl::HttpBytesRequest& r) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!r.done() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return r.done();
}

TEST(HttpBytesRequest, ReturnsAtOnceAndDeliversTheBodyLater) {
  dltest::LoopbackHttpServer server;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  server.server().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock l(m);
    cv.wait_for(l, std::chrono::seconds(10), [&] { return release; });
    res.set_content(std::string("\x89PNG\0\x01", 6), "image/png");
  });
  server.Start();

  auto req = dl::HttpBytesRequest::Start(server.Url("/held"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(req->done()) << "the server has not answered yet";
  {
    std::lock_guard l(m);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(AwaitDone(*req));
  const dl::HttpBytesResult r = req->Take();
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x00, 0x01}));
}

TEST(HttpBytesRequest, FailuresComeBackAsResults) {
  dl::HttpOptions quick;
  quick.connectTimeout = std::chrono::milliseconds(300);
  quick.totalTimeout = std::chrono::milliseconds(300);
  dltest::SilentListener silent;
  for (const std::string& url :
       {silent.Url("/x"), "http://127.0.0.1:" + std::to_string(dltest::ClosedLoopbackPort()) + "/x",
        std::string()}) {
    SCOPED_TRACE(url);
    auto req = dl::HttpBytesRequest::Start(url, quick);
    ASSERT_TRUE(AwaitDone(*req));
    const dl::HttpBytesResult r = req->Take();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
  }
}

}  // namespace
