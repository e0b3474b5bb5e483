/*
 * Writes each log line to up to three sinks: a console stream, an optional file and an in-memory
 * capture. They share one LogState, reached through state() and guarded by its mutex. The level
 * shorthands all go through write(), which formats the line before taking the lock and then feeds
 * the sinks that are on. The mutex is not recursive, so code that holds it must not log.
 */
#include "engine/base/Log.h"

#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  // Borrowed: setConsole() only swaps the pointer and closes nothing, whereas file is owned and
  // closed here.
  std::FILE* console = stdout;
  std::FILE* file = nullptr;
  bool capturing = false;
  std::vector<LogLine> capture;
};

// A function-local static is built at first use, and thread-safely, so logging already works from
// the constructors of other statics.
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

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when there is none.
std::size_t utf8SequenceLength(std::string_view text) {
  // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Needs a non-empty text; the loop in validUtf8() ensures that.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  // Leads 0xc0 and 0xc1 could only begin overlong forms, so they match no branch and end in 0,
  // like stray continuation bytes and leads above 0xf4.
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  else if (lead == 0xe0) length = 3, low = 0xa0;
  else if (lead == 0xed) length = 3, high = 0x9f;  // no surrogates
  else if (lead >= 0xe1 && lead <= 0xef) length = 3;
  else if (lead == 0xf0) length = 4, low = 0x90;
  else if (lead == 0xf4) length = 4, high = 0x8f;  // nothing above U+10FFFF
  else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
  else return 0;
  // The size is tested first, so a sequence cut off by the end of the text is rejected before its
  // missing bytes are read.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return length;
}

// Log lines are UTF-8 text whatever they quote (file names, names from files): a byte that is
// not part of a well-formed sequence is written as \xNN.
std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    if (length == 0) {
      static const char* const digits = "0123456789abcdef";
      const auto b = static_cast<unsigned char>(text[0]);
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
      // Drops one byte only, so that a good character right after a bad byte survives: the bytes
      // c3 41 become \xc3 followed by A.
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace

std::string formatLogLine(LogLevel level, std::string_view text) {
  std::string line = "[";
  line += levelName(level);
  line += "] ";
  line += validUtf8(text);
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
    // Flushed line by line, so that the last lines before a crash are not lost in the stream's
    // buffer.
    std::fflush(s.console);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  // The capture keeps the bare text without the level prefix, and grows until clearCapture().
  if (s.capturing) s.capture.push_back({level, validUtf8(text)});
}

void Log::setConsole(std::FILE* stream) {
  std::lock_guard lock(state().mutex);
  state().console = stream;
}

bool Log::openFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    // Logged before the lock below is taken, as write() locks the same mutex. A log file opened
    // earlier stays in use.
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

// Keeps lines from an earlier capture; clearCapture() is what drops them.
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
  // Returns a copy, made while the lock is still held, so other threads may go on logging while
  // the caller reads it.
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
