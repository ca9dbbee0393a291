/*
 * Runs one blocking libcurl GET per call and turns its outcome into an HttpStatus and a body. Both
 * public getters go through Transfer, which sets the limits, lets WriteBody collect the data and
 * CheckCancel watch the caller's flag, then maps the result to one error line. Only the text
 * getter talks to the download journal; a replay is answered from there before any transfer
 * starts.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/DownloadJournal.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string_view>

namespace dl {
namespace {

// Transfers may start on several threads at once, so call_once makes the others wait until the one
// global setup has finished.
void EnsureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Handed to WriteBody through CURLOPT_WRITEDATA; `overflowed` lets Transfer tell a body over the
// cap from other write errors.
struct Sink {
  std::string* body;
  std::size_t cap;
  bool overflowed = false;
};

size_t WriteBody(char* data, size_t size, size_t nmemb, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * nmemb;
  // CURLOPT_MAXFILESIZE only refuses up front on a declared length; a chunked or lying
  // server is stopped here. Returning short makes libcurl abort with CURLE_WRITE_ERROR.
  if (n > sink->cap - sink->body->size()) {
    sink->overflowed = true;
    return 0;
  }
  sink->body->append(data, n);
  return n;
}

// libcurl calls this often during a transfer, and about once a second while nothing moves.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
  return cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// A file: address must name a regular file: a FIFO would block the read for ever and a device
// never ends. Empty when it does (or the address is no file: one), else why not.
std::string FileAddressProblem(const std::string& url) {
  // The && chain stops at the first failure, so `path` is fetched only for a file: address. The
  // pointers start null because curl_free is called on both whichever step was reached.
  CURLU* u = curl_url();
  if (!u) return {};
  std::string problem;
  char* scheme = nullptr;
  char* path = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && std::string_view(scheme) == "file" &&
      curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) {
    // O_NONBLOCK keeps this open from waiting on a FIFO that has no writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // A path that cannot be opened is not reported here; the transfer itself then fails and gives
    // the reason.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
      problem = std::string(path) + " is not a regular file";
    if (fd >= 0) ::close(fd);
  }
  curl_free(scheme);
  curl_free(path);
  curl_url_cleanup(u);
  return problem;
}

// Fills `status` and `body`; on failure `body` is cleared so callers never see a partial one.
void Transfer(const std::string& url, const HttpOptions& o, HttpStatus& status, std::string& body) {
  EnsureCurlInitialised();
  if (o.allowFileUrls) {
    if (std::string problem = FileAddressProblem(url); !problem.empty()) {
      status.error = std::move(problem);
      return;
    }
  }
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    status.error = "could not create an HTTP handle";
    return;
  }
  CURL* c = curl.get();
  char errbuf[CURL_ERROR_SIZE] = {};
  Sink sink{&body, o.maxBodyBytes};

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, o.allowFileUrls ? "http,https,file" : "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, o.maxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (o.cancel) {
    // libcurl calls the progress callback only while NOPROGRESS is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
    // The option takes a plain void*, hence the cast; CheckCancel turns it back into a pointer to
    // const and only reads.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(o.cancel));
  }

  const CURLcode rc = curl_easy_perform(c);
  // Stays 0 for a file: address or when no response came, which the status check below lets
  // through.
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  status.httpCode = code;

  // Tested before the general case, since an overflow in WriteBody comes back as a plain write
  // error that would hide the cause.
  if (sink.overflowed || rc == CURLE_FILESIZE_EXCEEDED) {
    status.error = "body larger than " + std::to_string(o.maxBodyBytes) + " bytes";
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    status.error = "cancelled";
  } else if (rc != CURLE_OK) {
    // errbuf holds the more detailed message but may be left empty; the generic text for the code
    // then stands in.
    status.error = errbuf[0] != '\0' ? errbuf : curl_easy_strerror(rc);
    status.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
  } else if (code != 0 && (code < 200 || code > 299)) {
    // Also catches a final 3xx that carried no Location to follow.
    status.error = "HTTP status " + std::to_string(code);
  } else {
    status.ok = true;
    return;
  }
  body.clear();
}

}  // namespace

HttpTextResult HttpGetText(const std::string& url, const HttpOptions& options) {
  using Kind = RecordedDownload::Kind;
  // Taken before the replay check, so recording and replay number the calls alike.
  const uint32_t ordinal = DownloadJournal::Begin(Kind::Text);
  HttpTextResult r;
  if (DownloadJournal::replaying()) {
    if (const RecordedDownload* d = DownloadJournal::Find(Kind::Text, ordinal)) {
      // Assigns only the status base of the result; the body is copied separately.
      static_cast<HttpStatus&>(r) = d->status;
      r.body = d->body;
    } else {
      r.error = "not in the recording";
    }
    return r;
  }
  Transfer(url, options, r, r.body);
  DownloadJournal::Note(Kind::Text, ordinal, r, r.body);
  return r;
}

// Leaves the journal alone: HttpBytesRequest notes its result when it is delivered, not when the
// transfer ends.
HttpBytesResult HttpGetBytes(const std::string& url, const HttpOptions& options) {
  HttpBytesResult r;
  std::string raw;
  Transfer(url, options, r, raw);
  r.body.assign(raw.begin(), raw.end());
  return r;
}

std::string FileUrl(std::string_view absolutePath) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char ch : absolutePath) {
    const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                       ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~';
    if (plain) {
      url += static_cast<char>(ch);
    } else {
      url += '%';
      url += kHex[ch >> 4];
      url += kHex[ch & 0xF];
    }
  }
  return url;
}

}  // namespace dl
