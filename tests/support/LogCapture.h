#pragma once
// The debug log captured for one test: capture starts when the object is made and
// stops, forgetting what was captured, when it goes. Tests hold one as a member of
// their fixture (or on the stack) and read what was logged through it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

class LogCapture {
 public:
  LogCapture() {
    engine::Log::clearCapture();
    engine::Log::startCapture();
  }
  ~LogCapture() {
    engine::Log::stopCapture();
    engine::Log::clearCapture();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<engine::LogLine> lines() const { return engine::Log::captured(); }
  // The texts of the lines of one level, in order.
  std::vector<std::string> texts(engine::LogLevel level) const {
    std::vector<std::string> found;
    for (const engine::LogLine& l : engine::Log::captured())
      if (l.level == level) found.push_back(l.text);
    return found;
  }
  std::size_t count(engine::LogLevel level) const { return texts(level).size(); }
  bool contains(engine::LogLevel level, std::string_view text) const {
    return engine::Log::capturedContains(level, text);
  }
  void clear() const { engine::Log::clearCapture(); }
};

}  // namespace testing_support
