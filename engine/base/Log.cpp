#include "engine/base/Log.h"

#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* console = stdout;
  std::FILE* file = nullptr;
  bool capturing = false;
  std::vector<LogLine> capture;
};

LogState& state() {
  static LogState s;
  return s;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace

std::string formatLogLine(LogLevel level, std::string_view text) {
  std::string line = "[";
  line += levelName(level);
  line += "] ";
  line += text;
  return line;
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  const std::string line = formatLogLine(level, text);
  std::lock_guard lock(s.mutex);
  if (s.console) {
    std::fwrite(line.data(), 1, line.size(), s.console);
    std::fputc('\n', s.console);
    std::fflush(s.console);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  if (s.capturing) s.capture.push_back({level, std::string(text)});
}

void Log::setConsole(std::FILE* stream) {
  std::lock_guard lock(state().mutex);
  state().console = stream;
}

bool Log::openFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    error("cannot open log file " + path);
    return false;
  }
  std::lock_guard lock(state().mutex);
  if (state().file) std::fclose(state().file);
  state().file = f;
  return true;
}

void Log::closeFile() {
  std::lock_guard lock(state().mutex);
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}

void Log::startCapture() {
  std::lock_guard lock(state().mutex);
  state().capturing = true;
}

void Log::stopCapture() {
  std::lock_guard lock(state().mutex);
  state().capturing = false;
}

std::vector<LogLine> Log::captured() {
  std::lock_guard lock(state().mutex);
  return state().capture;
}

void Log::clearCapture() {
  std::lock_guard lock(state().mutex);
  state().capture.clear();
}

bool Log::capturedContains(LogLevel level, std::string_view text) {
  std::lock_guard lock(state().mutex);
  for (const LogLine& line : state().capture)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
