#pragma once
// One HTTP GET that never blocks its caller: the transfer (libcurl's multi interface) moves on
// only when poll() is called, once a frame, and each call does what the sockets allow without
// waiting. Limits: a connect timeout, an overall deadline, a cap on the body, http and https
// only (redirects included, at most a few), no signals. Destroying a transfer that has not
// ended cancels it. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpLimits {
  long connectTimeoutMs = 2000;
  long deadlineMs = 5000;  // for the whole transfer; after it the transfer ends in an error
  std::size_t maxBodyBytes = 1 << 20;
  long maxRedirects = 3;
};

class HttpGet {
 public:
  enum class Outcome {
    Pending,
    Success,          // an answer with a status below 400
    ConnectionError,  // no answer (refused, timed out, too large, cut short, a bad URL)
    ProtocolError,    // an answer with an HTTP error status
  };

  // Starts the transfer; `headers` are "name: value" lines.
  HttpGet(const std::string& url, const std::vector<std::string>& headers, const HttpLimits& limits = {});
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  // Moves the transfer on without waiting; true once it has ended.
  bool poll();
  // Waits until the transfer ends (it does, by its deadline at the latest).
  void finish();
  // Finishes every transfer that is running: a headless run, whose frames wait for no clock,
  // calls it between frames so that answers arrive at the same frame in every run.
  static void finishAll();

  Outcome outcome() const;
  // The reason of an error: the transfer's error text, or the status line of an error status.
  const std::string& error() const;
  const std::string& body() const;
  long status() const;

 private:
  struct Transfer;
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace engine
