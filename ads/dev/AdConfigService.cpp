/*
 * Runs a small local HTTP server that answers configuration requests from JSON files in a folder.
 * The constructor registers the handler, binds the port, then starts the thread that serves
 * requests, and returns once the server reports that it is running. Stopping ends the accept loop
 * and joins that thread.
 */
#include "ads/dev/AdConfigService.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/base/LoadError.h"
#include "engine/base/TextFile.h"

namespace ads {

namespace {

constexpr const char* kJson = "application/json";

// The limit of nine digits keeps the later std::stoul in range: the largest accepted id,
// 999999999, fits in 32 bits. An empty text is refused because std::stoul would throw on it.
bool isMediaId(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

struct AdConfigService::Server {
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

AdConfigService::AdConfigService(std::string folder, int port) : server_(std::make_unique<Server>()) {
  httplib::Server& http = server_->http;
  // The folder is captured by value because the handler runs long after the constructor's
  // parameter is gone.
  http.Get("/media/ads", [folder](const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.get_param_value("id");
    if (!isMediaId(id)) {
      response.status = 400;
      response.set_content(R"({"code": 400, "msg": "id must be a decimal media id"})", kJson);
      return;
    }
    // The id is digits only, so the file stays inside the folder.
    const std::filesystem::path file = std::filesystem::path(folder) / (std::to_string(std::stoul(id)) + ".json");
    // Converting to a number drops leading zeros, so id 007 reads 7.json. For an absent file only
    // the document carries the code 404; the HTTP status is left at its default of 200.
    if (!std::filesystem::is_regular_file(file)) {
      response.set_content(R"({"code": 404, "msg": "no media with this id"})", kJson);
      return;
    }
    try {
      response.set_content(engine::readTextFile(file.string()), kJson);
    } catch (const std::exception&) {
      response.status = 500;
      response.set_content(R"({"code": 500, "msg": "the media's file cannot be read"})", kJson);
    }
  });
  // Binding happens here, before the thread starts, so that a port in use is reported by an
  // exception to the caller and port() knows the number chosen for port 0.
  server_->port = port == 0 ? http.bind_to_any_port("127.0.0.1") : (http.bind_to_port("127.0.0.1", port) ? port : -1);
  if (server_->port <= 0)
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
  // Connections queue from the bind on; waiting for the accept loop makes stop() reliable.
  for (int waited = 0; !http.is_running(); ++waited) {
    if (waited == 20000) throw std::runtime_error("the ad configuration service did not start");
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

AdConfigService::~AdConfigService() { stop(); }

int AdConfigService::port() const { return server_->port; }

std::string AdConfigService::url() const { return "http://127.0.0.1:" + std::to_string(server_->port); }

// The server must stop first, as the join waits for listen_after_bind to return. The joinable test
// lets the destructor call this again after an explicit stop.
void AdConfigService::stop() {
  server_->http.stop();
  if (server_->thread.joinable()) server_->thread.join();
}

}  // namespace ads
