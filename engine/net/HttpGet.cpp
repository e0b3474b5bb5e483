/*
 * Runs an HTTP GET on a curl easy handle inside a multi handle of its own. The constructor sets
 * every option and lists the transfer as running; poll() then lets curl work, and curl calls back
 * into write() and header(), which fill the Transfer. When curl reports the end, end() turns its
 * result code and the HTTP status into an outcome and an error text, and the transfer leaves the
 * list. The accessors read that same Transfer, so their values are final once poll() has returned
 * true.
 */
#include "engine/net/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

// The pointers do not own: an entry goes when poll() sees the end or when the destructor runs.
std::vector<HttpGet*>& running() {
  static std::vector<HttpGet*> transfers;
  return transfers;
}

void initialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

struct HttpGet::Transfer {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  std::size_t maxBody = 0;
  bool tooLarge = false;
  std::string body;
  std::string statusLine;  // of the latest answer (redirects have their own)
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Outcome outcome = Outcome::Pending;
  std::string error;
  long status = 0;

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // An answer of exactly maxBody bytes still fits. The count is kept here because
    // CURLOPT_MAXFILESIZE_LARGE can refuse up front only a size the server announces.
    if (t.body.size() + bytes > t.maxBody) {
      // Curl reports the short return as a plain write error; the flag lets end() name the real
      // cause.
      t.tooLarge = true;
      return 0;  // ends the transfer
    }
    t.body.append(data, bytes);
    return bytes;
  }

  static std::size_t header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    // Curl's header data has no terminating null, so the length must be passed.
    const std::string line(data, size * count);
    if (line.starts_with("HTTP/")) {
      t.statusLine = trimmed(line);
      t.body.clear();  // a redirect's body is not the answer's
    }
    return size * count;
  }

  void end(CURLcode code) {
    // Stays 0 when no response arrived, for example after a refused connection.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Tested before the general failure, which would otherwise catch the write error that write()
    // provokes.
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      outcome = Outcome::ConnectionError;
      error = "the answer is larger than " + std::to_string(maxBody) + " bytes";
    } else if (code != CURLE_OK) {
      outcome = Outcome::ConnectionError;
      error = errorBuffer[0] ? trimmed(errorBuffer) : curl_easy_strerror(code);
    } else if (status >= 400) {
      outcome = Outcome::ProtocolError;
      error = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
    } else {
      outcome = Outcome::Success;
    }
    // An ended transfer is detached here and a pending one in the destructor, so the handle is
    // removed once. This invalidates curl's message, which is why poll() passes the result by
    // value and returns straight after.
    curl_multi_remove_handle(multi, easy);
  }
};

HttpGet::HttpGet(const std::string& url, const std::vector<std::string>& headers, const HttpLimits& limits)
    : transfer_(std::make_unique<Transfer>()) {
  initialiseOnce();
  Transfer& t = *transfer_;
  t.maxBody = limits.maxBodyBytes;
  t.easy = curl_easy_init();
  t.multi = curl_multi_init();
  // Curl copies each line but not the list, which must live until the easy handle is cleaned up.
  for (const std::string& h : headers) t.headers = curl_slist_append(t.headers, h.c_str());
  curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
  curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, limits.deadlineMs);
  curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &Transfer::header);
  curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_multi_add_handle(t.multi, t.easy);
  running().push_back(this);
}

HttpGet::~HttpGet() {
  std::erase(running(), this);
  Transfer& t = *transfer_;
  if (t.outcome == Outcome::Pending) curl_multi_remove_handle(t.multi, t.easy);
  curl_easy_cleanup(t.easy);
  curl_multi_cleanup(t.multi);
  curl_slist_free_all(t.headers);
}

bool HttpGet::poll() {
  Transfer& t = *transfer_;
  if (t.outcome != Outcome::Pending) return true;
  int active = 0;
  curl_multi_perform(t.multi, &active);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(t.multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == t.easy) {
      t.end(message->data.result);
      std::erase(running(), this);
      return true;
    }
  }
  return false;
}

// Polls first, so an ended transfer returns at once. The wait ends on socket activity or after 50
// ms, which keeps curl's timeouts checked on a silent connection.
void HttpGet::finish() {
  while (!poll()) curl_multi_poll(transfer_->multi, nullptr, 0, 50, nullptr);
}

void HttpGet::finishAll() {
  // A copy, because poll() erases from running() while this loop goes on.
  const std::vector<HttpGet*> transfers = running();
  for (HttpGet* transfer : transfers) transfer->finish();
}

HttpGet::Outcome HttpGet::outcome() const { return transfer_->outcome; }
const std::string& HttpGet::error() const { return transfer_->error; }
const std::string& HttpGet::body() const { return transfer_->body; }
long HttpGet::status() const { return transfer_->status; }

}  // namespace engine
