/*
 * Drives HttpGetText and HttpGetBytes against a server on the loopback interface, with a route for
 * each behaviour: plain answers, error statuses, redirects, oversized bodies and stalls. The
 * fixture registers its routes before it starts the server, and writes a small file into a
 * per-process directory for the file: cases. Tests build an address with http_.Url or FileUrl,
 * pass the tight limits from Short, and check ok, httpCode, body and error of the result together.
 * A failed call is expected to explain itself in error and to hand back no body, even when some
 * bytes had arrived.
 */
#include "platform/net/HttpClient.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/LoopbackHttpServer.h"

namespace dl {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Tight limits: a stalled call ends in under half a second, and a tiny body is enough to cross the
// cap. The cap is the largest size that still succeeds.
HttpOptions Short(std::size_t cap = 1024) {
  HttpOptions o;
  o.connectTimeout = 300ms;
  o.totalTimeout = 400ms;
  o.maxBodyBytes = cap;
  return o;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time from sharing, and then deleting,
    // one another's directory.
    dir_ = fs::temp_directory_path() / ("dl_net_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    secret_ = dir_ / "secret file.txt";
    // The temporary stream closes at the end of this statement, so the content is written out
    // before any request reads it.
    std::ofstream(secret_) << "local secret";

    auto& s = http_.server();
    s.Get("/text",
          [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("not here", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content("oops", "text/plain");
    });
    // A redirect status with no Location header, so the client has nowhere to go next.
    s.Get("/nolocation", [](const httplib::Request&, httplib::Response& r) { r.status = 302; });
    // /hop/N redirects N more times before answering.
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
      // The route matches digits only, so there is always a number to parse. /hop/3 leads to
      // /hop/2, /hop/1 and /hop/0: three redirects, then the body.
      const int n = std::stoi(q.matches[1]);
      if (n == 0) {
        r.set_content("arrived", "text/plain");
      } else {
        r.set_redirect("/hop/" + std::to_string(n - 1));
      }
    });
    // Sends the client from http: to a file: address, which a remote server must not be able to
    // make it open.
    s.Get("/tofile", [this](const httplib::Request&, httplib::Response& r) {
      r.set_redirect(FileUrl(secret_.string()));
    });
    s.Get(R"(/size/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(std::string(std::stoul(q.matches[1]), 'x'), "text/plain");
    });
    // Chunked without a declared length, and never ending.
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        // The provider is called again and again until it returns false, which happens when the
        // server is stopping or when the write fails because the client has hung up. Without these
        // two exits the handler would never end.
        const std::string block(4096, 'y');
        return !http_.stopping() && sink.write(block.data(), block.size());
      });
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
      http_.Stall();
      r.set_content("too late", "text/plain");
    });
    // Headers and a first piece arrive, then the body stalls.
    s.Get("/stallbody", [this](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of body bytes sent so far. It is 0 on the first call, which
        // sends the five bytes of an unfinished JSON object; the next call sees 5 and stalls.
        if (offset == 0) return sink.write("{\"a\":", 5);
        http_.Stall();
        return false;
      });
    });
    s.Get("/binary", [](const httplib::Request&, httplib::Response& r) {
      // The explicit length of 8 keeps the bytes after the embedded zero, where a plain C string
      // would end.
      r.set_content(std::string("\x89PNG\0\r\n\xff", 8), "image/png");
    });
    http_.Start();
  }
  void TearDown() override {
    // The server stops before the directory goes, since its handlers use members of this fixture.
    http_.Stop();
    fs::remove_all(dir_);
  }

  dltest::LoopbackHttpServer http_;
  fs::path dir_;
  fs::path secret_;
};

// One row: a request path and what the result must hold. httpCode is the status of the last
// response received, so it says nothing about success by itself: a refused redirect fails with 302
// and a body over the cap fails with 200.
struct TextCase {
  const char* name;
  std::string path;  // on the loopback server
  bool ok;
  long httpCode;
  std::string body;
  std::string errorHas;  // fragment of the error line when not ok
};

TEST_F(HttpClientTest, TextDownloadsFromLoopback) {
  // The /hop rows pin the redirect limit: three are followed, and the fourth leaves the 302 that
  // asked for it. The /size rows show that the cap is inclusive, with 1024 bytes accepted and 1025
  // refused. /endless declares no length, so its first block of 4096 bytes has to be caught while
  // it streams in.
  const TextCase cases[] = {
      {"plain 200", "/text", true, 200, "hello", ""},
      {"204 is an empty success", "/empty", true, 204, "", ""},
      {"404 fails and drops the error page", "/missing", false, 404, "", "404"},
      {"500 fails", "/broken", false, 500, "", "500"},
      {"3xx without a Location is not a body", "/nolocation", false, 302, "", "302"},
      {"three redirects are followed", "/hop/3", true, 200, "arrived", ""},
      {"a fourth redirect is refused", "/hop/4", false, 302, "", "redirect"},
      {"redirect to file: is refused", "/tofile", false, 302, "", "\"file\""},
      {"body exactly at the cap", "/size/1024", true, 200, std::string(1024, 'x'), ""},
      {"declared body over the cap", "/size/1025", false, 200, "", "larger than 1024"},
      {"streamed body over the cap", "/endless", false, 200, "", "larger than 1024"},
      {"unknown route", "/nothing", false, 404, "", "404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = HttpGetText(http_.Url(c.path), Short());
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.httpCode, c.httpCode);
    EXPECT_EQ(r.body, c.body);
    if (c.ok) {
      EXPECT_TRUE(r.error.empty()) << r.error;
    } else {
      EXPECT_FALSE(r.error.empty());
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    }
  }
}

TEST_F(HttpClientTest, RedirectToFileNeverReadsTheFile) {
  const auto r = HttpGetText(http_.Url("/tofile"), Short());
  EXPECT_FALSE(r.ok);
  // The word searched for is part of the file's content, so a partial leak would show up too.
  EXPECT_EQ(r.body.find("secret"), std::string::npos);
}

TEST_F(HttpClientTest, StalledServersEndAtTheTimeout) {
  dltest::SilentListener silent;
  // /stall hangs before any headers and /stallbody after five bytes of body, so the total limit
  // has to cover the transfer as well as the wait for an answer. The five bytes are dropped with
  // the failure.
  const std::string urls[] = {http_.Url("/stall"), http_.Url("/stallbody"), silent.Url("/")};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    const auto start = std::chrono::steady_clock::now();
    const auto r = HttpGetText(url, Short());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    // The server would hang for 20 s; the call must come back at about the 0.4 s limit.
    EXPECT_LT(took, 5s);
  }
}

// No HTTP response is involved in any of these, so httpCode stays 0. The cases are a closed port,
// an empty and a malformed address, schemes that are refused, and a file that does not exist.
TEST_F(HttpClientTest, AddressesThatNeverReachAServer) {
  const std::string cases[] = {
      "http://127.0.0.1:" + std::to_string(dltest::ClosedLoopbackPort()) + "/",
      "",
      "not an address",
      "ftp://127.0.0.1/x",
      "gopher://127.0.0.1/x",
      "dict://127.0.0.1/x",
      "file:///nonexistent/dl/ad_config.json",
  };
  for (const auto& url : cases) {
    SCOPED_TRACE(url);
    const auto r = HttpGetText(url, Short());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpCode, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(HttpClientTest, FileAddresses) {
  // The file name holds a blank, which FileUrl must encode for libcurl to accept it.
  const auto r = HttpGetText(FileUrl(secret_.string()), Short());
  EXPECT_TRUE(r.ok) << r.error;
  // Reading a file yields no HTTP status, so a success can come with code 0; callers have to test
  // ok and not the code.
  EXPECT_EQ(r.httpCode, 0);
  EXPECT_EQ(r.body, "local secret");

  // A device that never ends, or a FIFO that would block the read for ever, is not read at all.
  const fs::path fifo = dir_ / "config.fifo";
  // Owner read and write permission makes sure the FIFO is refused for its type and not for its
  // access rights.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& url : {std::string("file:///dev/zero"), FileUrl(fifo.string())}) {
    SCOPED_TRACE(url);
    const auto r = HttpGetText(url, Short());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("is not a regular file"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(HttpClientTest, BytesKeepEveryOctetAndHaveTheirOwnCap) {
  const auto r = HttpGetBytes(http_.Url("/binary"), Short());
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<std::uint8_t> want = {0x89, 'P', 'N', 'G', 0, '\r', '\n', 0xff};
  EXPECT_EQ(r.body, want);

  // The boundary is inclusive here as well: 4000 bytes fit a cap of 4000, and one more byte fails
  // the call and empties the body.
  EXPECT_TRUE(HttpGetBytes(http_.Url("/size/4000"), Short(4000)).ok);
  const auto over = HttpGetBytes(http_.Url("/size/4001"), Short(4000));
  EXPECT_FALSE(over.ok);
  EXPECT_TRUE(over.body.empty());
  EXPECT_GT(HttpOptions::Image().maxBodyBytes, HttpOptions::Text().maxBodyBytes);
}

// Slashes stay, as they separate the parts of the path. A raw # or ? would start a fragment or a
// query and a raw % an escape, so these are encoded along with the blank. Bytes outside ASCII are
// encoded one at a time: the two-byte UTF-8 letter C3 A9 becomes %C3%A9.
TEST(FileUrlTest, EncodesWhatAUrlCannotHoldRaw) {
  EXPECT_EQ(FileUrl("/work/data/ad_config.json"), "file:///work/data/ad_config.json");
  EXPECT_EQ(FileUrl("/a b/c#d?e%f"), "file:///a%20b/c%23d%3Fe%25f");
  EXPECT_EQ(FileUrl("/\xc3\xa9"), "file:///%C3%A9");
}

}  // namespace
}  // namespace dl
