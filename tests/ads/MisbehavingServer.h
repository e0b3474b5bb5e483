#pragma once
// A small HTTP server on 127.0.0.1 for the fetch's failure cases: it answers every request in one
// way, chosen at construction, and records the request it got. It stops by itself when
// destroyed; every loop it runs is bounded.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ads {

class MisbehavingServer {
 public:
  enum class Way {
    Silent,      // accepts and never answers
    Slow,        // a header, then a byte every 100 ms
    Error500,
    RedirectLoop,
    Oversized,   // a body of 2 MiB
    Truncated,   // fewer bytes than its Content-Length
    Body,        // 200 with the given body
  };

  explicit MisbehavingServer(Way way, std::string body = {});
  ~MisbehavingServer();

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The request lines and headers received, one string per request.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void answer(int client);

  Way way_;
  std::string body_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> held_;  // connections left unanswered until the end
  std::thread thread_;
};

}  // namespace ads
