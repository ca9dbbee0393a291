// The background byte request: the caller keeps running while it downloads, and every outcome
// comes back as a result.
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/LoopbackHttpServer.h"

namespace {

// Polls every millisecond for at most 15 s, so a request that hangs becomes a failed assertion and
// not a test that never ends. The state is read once more at the end because the request may
// finish just as the limit passes.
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
    // The predicate covers spurious wake-ups and a release that was set before the wait began. The
    // 10 s limit lets the handler finish even if release is never set.
    cv.wait_for(l, std::chrono::seconds(10), [&] { return release; });
    res.set_content(std::string("\x89PNG\0\x01", 6), "image/png");
  });
  server.Start();

  auto req = dl::HttpBytesRequest::Start(server.Url("/held"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(req->done()) << "the server has not answered yet";
  {
    // release changes under the mutex the handler waits with, so the notification cannot fall
    // between the handler's check of the predicate and its going to sleep.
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
  // An unanswered connection, a closed port and an empty address fail at different stages, yet
  // each has to come back through done() and Take(), the same path as a success.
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

// The player quits (or a scene goes) while the picture host hangs: letting go of the request
// returns at once, and the transfer ends soon after instead of at its 10 s limit.
TEST(HttpBytesRequest, AbandoningAStalledRequestNeverWaits) {
  dltest::LoopbackHttpServer server;
  server.server().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
    server.Stall(std::chrono::seconds(8));
    res.set_content("late", "text/plain");
  });
  dltest::SilentListener silent;
  server.Start();
  for (const std::string& url : {server.Url("/hang"), silent.Url("/x")}) {
    SCOPED_TRACE(url);
    auto req = dl::HttpBytesRequest::Start(url);  // the picture's own 3 s + 10 s limits
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(req->done());
    const auto start = std::chrono::steady_clock::now();
    req.reset();
    // Far below the 3 s and 8 s it would wait, and above what a loaded CI core may take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

// On the fixed clock a result arrives at the same clock time whether the network is fast or slow.
TEST(HttpBytesRequest, OnAFixedClockResultsArriveAtAFixedDelay) {
  dltest::LoopbackHttpServer server;
  server.server().Get("/quick", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("quick", "text/plain");
  });
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("slow", "text/plain");
  });
  server.Start();
  double now = 5.0;
  // The test owns the clock, which requests read through the callback. With a start at 5.0 and a
  // delay of 1.0 the result is due at 6.0, so 5.5 is still too early.
  dl::HttpBytesRequest::DeliverAtFixedDelay([&now] { return now; }, 1.0);
  for (const char* path : {"/quick", "/slow"}) {
    SCOPED_TRACE(path);
    now = 5.0;
    auto req = dl::HttpBytesRequest::Start(server.Url(path));
    // path[1] is the letter after the slash. /quick gets 400 ms, enough for its body to arrive
    // before the early check. /slow gets none, so its body is still about 300 ms away when the
    // clock jumps to 6.0, and done() must come out true all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(path[1] == 'q' ? 400 : 0));
    now = 5.5;
    EXPECT_FALSE(req->done()) << "not before its moment, even when the body is already here";
    now = 6.0;
    EXPECT_TRUE(req->done()) << "at its moment, however long the body takes";
    const dl::HttpBytesResult r = req->Take();
    EXPECT_TRUE(r.ok) << r.error;
    // path + 1 skips the slash, so /quick has to bring back "quick".
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), path + 1);
  }
  // The delivery mode is set for the class, not for one request, and the callback refers to the
  // local clock. It has to be put back before that variable goes out of scope.
  dl::HttpBytesRequest::DeliverWhenReady();
}

}  // namespace
