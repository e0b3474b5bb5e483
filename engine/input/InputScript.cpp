/*
 * Turns an input script into four lists, sorted by frame, and plays three of them into an
 * InputState. parse splits each line into words, reads them through a LineReader and stores one
 * record per line; only then does it sort the lists and check that touches and keys follow a
 * possible order. ScriptedInput walks the touch, key and pointer lists with cursors that only move
 * forward, while click and call lines are handed out by commandsFor. Errors in the text end in a
 * LoadError that names the source and line, so parse never returns part of a script.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "engine/base/LoadError.h"
#include "engine/base/TextFile.h"

namespace engine {
namespace {

[[noreturn]] void failAt(const std::string& sourceName, int line, std::string_view what) {
  throw LoadError(sourceName + ":" + std::to_string(line) + ": " + std::string(what));
}

// The words of one line: split at spaces and tabs, up to a `#` outside quotes.
// A word that starts with a double quote runs to the closing quote and may hold
// spaces, `#`, and \" or \\ for a quote or a backslash.
std::vector<std::string> splitWords(std::string_view text, const std::string& sourceName, int line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  auto isSpace = [&](std::size_t at) { return text[at] == ' ' || text[at] == '\t'; };
  while (true) {
    while (i < text.size() && isSpace(i)) ++i;
    // Reached only between words or right after an unquoted one, so a # inside quotes never ends
    // the line.
    if (i == text.size() || text[i] == '#') return words;
    std::string word;
    if (text[i] == '"') {
      for (++i;; ++i) {
        // The end test comes before any read of text[i], so an unclosed quote fails with a message
        // instead of running past the line.
        if (i == text.size()) failAt(sourceName, line, "expected a closing \" before the end of the line");
        if (text[i] == '"') break;
        // Skips the backslash so that the next character is added as plain text and cannot close
        // the word. Before any other character the backslash is kept: \n stays two characters.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        word += text[i];
      }
      ++i;
      // Rejects "a"b, which would otherwise split silently into two words; "a"#note is accepted,
      // as the # starts a comment.
      if (i < text.size() && !isSpace(i) && text[i] != '#') {
        failAt(sourceName, line, "expected a space after the closing \"");
      }
    } else {
      while (i < text.size() && !isSpace(i) && text[i] != '#') word += text[i++];
    }
    // Also pushes an empty word for "", so a quoted empty argument still counts as one.
    words.push_back(std::move(word));
  }
}

// Reads the words of one line in order, failing with a message that names the line.
class LineReader {
 public:
  // Keeps a reference to sourceName, which must outlive the reader; the words are owned.
  LineReader(std::vector<std::string> words, const std::string& sourceName, int line)
      : words_(std::move(words)), sourceName_(sourceName), line_(line) {}

  [[noreturn]] void fail(std::string_view what) const { failAt(sourceName_, line_, what); }

  // The reference stays valid as long as the reader, since words_ never changes after
  // construction. The text in expected becomes part of the error message.
  const std::string& next(std::string_view expected) {
    if (next_ == words_.size()) fail("expected " + std::string(expected) + ", found the end of the line");
    return words_[next_++];
  }

  std::vector<std::string> rest() {
    std::vector<std::string> rest(words_.begin() + next_, words_.end());
    // Marks the words as used, so that finish() accepts the line afterwards.
    next_ = words_.size();
    return rest;
  }

  void finish() const {
    if (next_ < words_.size()) fail("unexpected '" + words_[next_] + "' at the end of the line");
  }

  int integer(std::string_view expected, int minimum) {
    const std::string& word = next(expected);
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so 12x gives 12 with end before the
    // x, and the end test rejects it. A number too large for int sets error. A leading + is not
    // accepted.
    if (error != std::errc() || end != word.data() + word.size() || value < minimum) {
      fail("expected " + std::string(expected) + ", found '" + word + "'");
    }
    return value;
  }

  float number(std::string_view expected) {
    const std::string& word = next(expected);
    float value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also reads inf and nan, which must not become positions.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
      fail("expected " + std::string(expected) + ", found '" + word + "'");
    }
    return value;
  }

  Vector2 position() {
    // Two statements fix the order: x is read before y.
    float x = number("an x position (a number)");
    float y = number("a y position (a number)");
    return {x, y};
  }

 private:
  std::vector<std::string> words_;
  std::size_t next_ = 0;
  const std::string& sourceName_;
  int line_;
};

TouchPhase readTouchPhase(LineReader& reader) {
  static constexpr std::pair<std::string_view, TouchPhase> kPhases[] = {
      {"began", TouchPhase::Began}, {"moved", TouchPhase::Moved},       {"stationary", TouchPhase::Stationary},
      {"ended", TouchPhase::Ended}, {"canceled", TouchPhase::Canceled},
  };
  const std::string& word = reader.next("a touch phase (began, moved, stationary, ended or canceled)");
  for (const auto& [name, phase] : kPhases) {
    if (word == name) return phase;
  }
  reader.fail("expected a touch phase (began, moved, stationary, ended or canceled), found '" + word + "'");
}

bool readKeyDirection(LineReader& reader) {
  const std::string& word = reader.next("down or up");
  if (word == "down") return true;
  if (word == "up") return false;
  reader.fail("expected down or up, found '" + word + "'");
}

KeyCode readKey(LineReader& reader) {
  const std::string& word = reader.next("a key name such as A, Space or UpArrow");
  std::optional<KeyCode> key = keyCodeFromName(word);
  // None is a name the lookup knows, but no key that can be pressed.
  if (!key || *key == KeyCode::None)
    reader.fail("expected a key name such as A, Space or UpArrow, found '" + word + "'");
  return *key;
}

std::string readOperation(LineReader& reader) {
  const std::string& word = reader.next("an operation as Component.Operation");
  std::size_t dot = word.find('.');
  // Only the first dot is looked at, and it needs text on both sides: .Press and Button. fail,
  // Button.Press passes.
  if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) {
    reader.fail("expected an operation as Component.Operation, found '" + word + "'");
  }
  return word;
}

template <typename Line>
void sortByFrame(std::vector<Line>& lines) {
  // The sort must be stable: a key's down and up lines in the same frame have to keep their file
  // order.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.frame < b.frame; });
}

// Touch lines in frame order must tell a possible story for every finger.
void checkTouchSequence(const std::vector<ScriptTouch>& touches, const std::string& sourceName) {
  struct Finger {
    // Frames start at 1, so 0 never looks like an earlier line of the same frame.
    int lastFrame = 0;
    bool touching = false;
  };
  std::map<int, Finger> fingers;
  for (const ScriptTouch& touch : touches) {
    Finger& finger = fingers[touch.fingerId];
    std::string name = "finger " + std::to_string(touch.fingerId);
    // Comparing with the last frame alone finds every duplicate, because the touches arrive sorted
    // by frame.
    if (finger.lastFrame == touch.frame) {
      failAt(sourceName, touch.line,
             name + " already has a touch line in frame " + std::to_string(touch.frame) + "; expected one a frame");
    }
    finger.lastFrame = touch.frame;
    if (touch.phase == TouchPhase::Began) {
      if (finger.touching)
        failAt(sourceName, touch.line, name + " is already touching; expected it to end before it begins again");
      finger.touching = true;
    } else {
      if (!finger.touching)
        failAt(sourceName, touch.line, name + " is not touching; expected a 'began' line for it first");
      // Moved and stationary lines leave the finger touching; after an end or cancel it may begin
      // again in a later frame.
      if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) finger.touching = false;
    }
  }
}

void checkKeySequence(const std::vector<ScriptKey>& keys, const std::string& sourceName) {
  std::map<KeyCode, bool> held;
  for (const ScriptKey& key : keys) {
    // A key seen for the first time is inserted as false, so its first line must be a down.
    bool& isHeld = held[key.key];
    std::string name(keyCodeName(key.key));
    if (key.down && isHeld)
      failAt(sourceName, key.line, "key " + name + " is already down; expected an 'up' line for it first");
    if (!key.down && !isHeld)
      failAt(sourceName, key.line, "key " + name + " is not down; expected a 'down' line for it first");
    isHeld = key.down;
  }
}

}  // namespace

InputScript InputScript::parse(std::string_view text, const std::string& sourceName) {
  InputScript script;
  script.sourceName_ = sourceName;
  int lineNumber = 0;
  std::size_t lineStart = 0;
  // An index equal to the size still gives one last, empty line. For "a\nb" the starts are 0 and
  // 2, then 4, which is past the size of 3 and ends the loop.
  while (lineStart <= text.size()) {
    std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    std::string_view lineText = text.substr(lineStart, lineEnd - lineStart);
    // Accepts files with Windows line endings.
    if (lineText.ends_with('\r')) lineText.remove_suffix(1);
    lineStart = lineEnd + 1;
    ++lineNumber;

    std::vector<std::string> words = splitWords(lineText, sourceName, lineNumber);
    // Blank and comment lines are skipped after lineNumber has gone up, so messages keep the
    // file's own numbering.
    if (words.empty()) continue;
    LineReader reader(std::move(words), sourceName, lineNumber);
    int frame = reader.integer("a frame number (1 or more)", 1);
    script.lastFrame_ = std::max(script.lastFrame_, frame);
    const std::string action = reader.next("an action (touch, key, pointer, click or call)");
    if (action == "touch") {
      TouchPhase phase = readTouchPhase(reader);
      int fingerId = reader.integer("a finger id (0 or more)", 0);
      Vector2 position = reader.position();
      script.touches_.push_back({frame, fingerId, phase, position, lineNumber});
    } else if (action == "key") {
      bool down = readKeyDirection(reader);
      KeyCode key = readKey(reader);
      script.keys_.push_back({frame, key, down, lineNumber});
    } else if (action == "pointer") {
      script.pointers_.push_back({frame, reader.position(), lineNumber});
    } else if (action == "click") {
      std::string path = reader.next("an object path");
      script.commands_.push_back({frame, ScriptCommand::Kind::Click, std::move(path), {}, {}, lineNumber});
    } else if (action == "call") {
      std::string path = reader.next("an object path");
      std::string operation = readOperation(reader);
      script.commands_.push_back(
          {frame, ScriptCommand::Kind::Call, std::move(path), std::move(operation), reader.rest(), lineNumber});
    } else {
      reader.fail("expected an action (touch, key, pointer, click or call), found '" + action + "'");
    }
    // Catches extra words for every action; a call has already taken its own with rest().
    reader.finish();
  }

  sortByFrame(script.touches_);
  sortByFrame(script.keys_);
  sortByFrame(script.pointers_);
  sortByFrame(script.commands_);
  // The checks must follow the sort, since lines may be written in any frame order.
  checkTouchSequence(script.touches_, sourceName);
  checkKeySequence(script.keys_, sourceName);
  return script;
}

InputScript InputScript::load(const std::string& path) { return parse(readTextFile(path), path); }

// Finds the frame's block by two binary searches, which need commands_ sorted by frame. The span
// is empty if no line names the frame, and it points into this script, so it must not outlive it.
std::span<const ScriptCommand> InputScript::commandsFor(int frame) const {
  auto first = std::partition_point(commands_.begin(), commands_.end(),
                                    [&](const ScriptCommand& command) { return command.frame < frame; });
  auto last = std::partition_point(first, commands_.end(),
                                   [&](const ScriptCommand& command) { return command.frame == frame; });
  return {first, last};
}

ScriptedInput::ScriptedInput(InputScript script) : script_(std::move(script)) {}

void ScriptedInput::poll(int frame, InputState& state) {
  const auto& touchLines = script_.touches();
  // Using <= rather than == picks up lines of skipped frames: with lines at frames 2 and 5, a poll
  // for 6 plays both, in that order. Frames must be polled in rising order, as the cursor never
  // goes back.
  for (; nextTouch_ < touchLines.size() && touchLines[nextTouch_].frame <= frame; ++nextTouch_) {
    const ScriptTouch& line = touchLines[nextTouch_];
    state.touch(line.fingerId, line.phase, line.position);
  }

  const auto& keyLines = script_.keys();
  for (; nextKey_ < keyLines.size() && keyLines[nextKey_].frame <= frame; ++nextKey_) {
    if (keyLines[nextKey_].down) {
      state.pressKey(keyLines[nextKey_].key);
    } else {
      state.releaseKey(keyLines[nextKey_].key);
    }
  }

  const auto& pointerLines = script_.pointers();
  for (; nextPointer_ < pointerLines.size() && pointerLines[nextPointer_].frame <= frame; ++nextPointer_) {
    state.setPointer(pointerLines[nextPointer_].position);
  }
}

}  // namespace engine
