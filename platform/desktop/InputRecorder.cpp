/*
 * Formats a frame's input as text lines and appends them to a file that is flushed after each
 * write. record() and comment() both end in write(), which does nothing while no file is open, so
 * callers need not check first. The formatting helpers are static and work without a file.
 */
#include "platform/desktop/InputRecorder.h"

#include <charconv>

#include "engine/base/Log.h"

namespace desktop {

namespace {

const char* phaseName(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began: return "began";
    case engine::TouchPhase::Moved: return "moved";
    case engine::TouchPhase::Stationary: return "stationary";
    case engine::TouchPhase::Ended: return "ended";
    case engine::TouchPhase::Canceled: return "canceled";
  }
  return "stationary";
}

}  // namespace

bool InputRecorder::open(const std::string& path) {
  // Binary mode keeps the line breaks as a bare "\n" on every platform.
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    engine::Log::error("cannot write the recording to " + path);
    return false;
  }
  path_ = path;
  return true;
}

void InputRecorder::write(const std::string& lines) {
  if (!out_.is_open() || lines.empty()) return;
  out_ << lines;
  out_.flush();
  // Checked after the flush, when buffered data has really been handed over. Closing makes later
  // writes return at once, so a full disk is logged once rather than each frame.
  if (!out_) {
    engine::Log::error("cannot write the recording to " + path_ + "; recording stops");
    out_.close();
  }
}

void InputRecorder::comment(const std::string& text) { write("# " + text + "\n"); }

void InputRecorder::record(int frame, const FrameInput& input) { write(format(frame, input)); }

// A finger 0 press at (540, 960) in frame 12 gives "12 touch began 0 540 960". A frame without
// input gives an empty string, which write() skips.
std::string InputRecorder::format(int frame, const FrameInput& input) {
  const std::string at = std::to_string(frame) + " ";
  std::string lines;
  for (const engine::ScriptTouch& t : input.touches)
    lines += at + "touch " + phaseName(t.phase) + " " + std::to_string(t.fingerId) + " " + number(t.position.x) + " " +
             number(t.position.y) + "\n";
  for (const engine::ScriptKey& k : input.keys)
    lines += at + "key " + (k.down ? "down " : "up ") + std::string(engine::keyCodeName(k.key)) + "\n";
  if (input.pointer) lines += at + "pointer " + number(input.pointer->x) + " " + number(input.pointer->y) + "\n";
  return lines;
}

std::string InputRecorder::word(const std::string& text) {
  // Empty text is quoted as well, since otherwise the word would vanish from its line.
  if (!text.empty() && text.find_first_of(" \t\"\\#") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string InputRecorder::number(float value) {
  char buffer[32];
  // to_chars ignores the locale, so the decimal sign is a point everywhere; it writes no
  // terminator, hence the end pointer below.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace desktop
