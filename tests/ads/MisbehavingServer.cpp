/*
 * Listens on a loopback port and gives each HTTP client one scripted answer, mostly a faulty one,
 * so that a fetch can be tested against it. The constructor opens the port and starts a thread
 * that accepts one connection at a time, reads the request's head, records it and then replies.
 * The recorded requests are shared with the caller's thread under a mutex, and an atomic flag cuts
 * the thread's loops short on destruction.
 */
#include "MisbehavingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ads {

namespace {

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return; without it SIGPIPE would end the whole test process.
void sendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away
    sent += static_cast<std::size_t>(n);
  }
}

std::string response(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

MisbehavingServer::MisbehavingServer(Way way, std::string body) : way_(way), body_(std::move(body)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one, for url().
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last, when the socket already listens, so a client may connect as soon as
  // the constructor returns.
  thread_ = std::thread([this] { serve(); });
}

MisbehavingServer::~MisbehavingServer() {
  stop_ = true;
  // The server thread fills held_ without a lock, so it may be read only after the join.
  thread_.join();
  for (int client : held_) ::close(client);
  ::close(listener_);
}

std::vector<std::string> MisbehavingServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void MisbehavingServer::serve() {
  // At most a minute, in steps of 20 ms, whatever happens.
  for (int step = 0; step < 3000 && !stop_; ++step) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0) answer(client);
  }
}

void MisbehavingServer::answer(int client) {
  // The request's head, read for up to a second.
  std::string head;
  char buffer[4096];
  for (int tries = 0; tries < 50 && head.find("\r\n\r\n") == std::string::npos; ++tries) {
    pollfd readable{client, POLLIN, 0};
    if (::poll(&readable, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  {
    // The head is recorded before any reply goes out, so a client that has its answer finds its
    // request in requests().
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
  }
  switch (way_) {
    case Way::Silent:
      // Returning here skips the close at the end, so the client sees an open connection with no
      // data until the destructor closes it.
      held_.push_back(client);
      return;
    case Way::Slow:
      sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
      // At most 100 steps of 100 ms: after about 10 s the client has 100 of the 1000 bytes
      // promised.
      for (int i = 0; i < 100 && !stop_; ++i) {
        sendAll(client, " ");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      break;
    case Way::Error500:
      sendAll(client, response("500 Internal Server Error", "", R"({"code": 0})"));
      break;
    case Way::RedirectLoop:
      // The relative Location leads back to this server, which answers the next request with the
      // same redirect.
      sendAll(client, response("302 Found", "Location: /media/ads?id=4\r\n", ""));
      break;
    case Way::Oversized: {
      const std::size_t size = 2u << 20;
      sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
      // 2 MiB in chunks of 64 KiB makes 32 sends, with stop_ checked between them.
      const std::string chunk(64 * 1024, ' ');
      for (std::size_t sent = 0; sent < size && !stop_; sent += chunk.size()) sendAll(client, chunk);
      break;
    }
    case Way::Truncated:
      // The body breaks off after 15 of the 100 bytes announced, and the close below ends the
      // connection there.
      sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"code\": 0, \"da");
      break;
    case Way::Body:
      sendAll(client, response("200 OK", "Content-Type: application/json\r\n", body_));
      break;
  }
  ::close(client);
}

}  // namespace ads
