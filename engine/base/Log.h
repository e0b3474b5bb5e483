#pragma once
// The debug log: info, warning and error lines to the console, to an optional
// file, and to a capture that tests read. Safe to call from any thread.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

// "[info] text", "[warning] text", "[error] text".
std::string formatLogLine(LogLevel level, std::string_view text);

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Console sink (standard output by default; nullptr silences it).
  static void setConsole(std::FILE* stream);
  // Also append every line to this file; false (and an error line) if it cannot be opened.
  static bool openFile(const std::string& path);
  static void closeFile();

  // Capture: while on, every line is also kept in memory for tests to read.
  static void startCapture();
  static void stopCapture();
  static std::vector<LogLine> captured();
  static void clearCapture();
  // True if a captured line of this level contains the text.
  static bool capturedContains(LogLevel level, std::string_view text);
};

}  // namespace engine
