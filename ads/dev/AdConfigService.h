#pragma once
// The ad configuration service for development and for the game's own use when no service is
// configured: answers GET /media/ads?id=N on 127.0.0.1 with the JSON file N.json of its folder
// (content/adconfig). An id that is not a decimal number of up to nine digits is answered with
// 400; an id without a file with a document whose code is 404, as the real service does for an
// unknown media. Serves on a thread of its own until stopped or destroyed.
#include <memory>
#include <string>

namespace ads {

class AdConfigService {
 public:
  // Listens on 127.0.0.1:port (0 takes a free port). Throws std::runtime_error when it cannot.
  AdConfigService(std::string folder, int port);
  ~AdConfigService();
  AdConfigService(const AdConfigService&) = delete;
  AdConfigService& operator=(const AdConfigService&) = delete;

  int port() const;
  // "http://127.0.0.1:PORT".
  std::string url() const;
  void stop();

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

}  // namespace ads
