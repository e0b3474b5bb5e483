#pragma once
// Input scripts for headless runs: a text file, one action a line, `#` starts
// a comment, text in double quotes may hold spaces (\" and \\ inside):
//
//   <frame> touch began|moved|stationary|ended|canceled <fingerId> <x> <y>
//   <frame> key down|up <KeyName>
//   <frame> pointer <x> <y>
//   <frame> click <Object/Path>
//   <frame> call <Object/Path> <Component.Op> [args...]
//
// Lines may come in any frame order; within a frame, file order is kept.
// Frames count from 1. A script is checked as a whole when it is parsed: a
// finger may only move or end while it touches and may not begin twice, each
// finger has at most one line per frame, and a key goes up only while it is down.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

struct ScriptTouch {
  int frame;
  int fingerId;
  TouchPhase phase;
  Vector2 position;
  int line;
};

struct ScriptKey {
  int frame;
  KeyCode key;
  bool down;  // false: up
  int line;
};

struct ScriptPointer {
  int frame;
  Vector2 position;
  int line;
};

// `click` and `call` lines, run by the engine against the scene in the input
// step of their frame tick. Arguments stay text until the operation's
// parameter types are known.
struct ScriptCommand {
  enum class Kind { Click, Call };
  int frame;
  Kind kind;
  std::string path;
  std::string operation;  // "Component.Op"; empty for Click
  std::vector<std::string> args;
  int line;
};

class InputScript {
 public:
  // Throws LoadError "<sourceName>:<line>: <what was expected>".
  static InputScript parse(std::string_view text, const std::string& sourceName);
  // Also throws LoadError "<path>: cannot read file: <reason>".
  static InputScript load(const std::string& path);

  // For messages about a line: "<sourceName>:<line>: ...".
  const std::string& sourceName() const { return sourceName_; }

  // Each list is in frame order, file order within a frame.
  const std::vector<ScriptTouch>& touches() const { return touches_; }
  const std::vector<ScriptKey>& keys() const { return keys_; }
  const std::vector<ScriptPointer>& pointers() const { return pointers_; }
  std::span<const ScriptCommand> commandsFor(int frame) const;

  // The highest frame any line names, 0 for an empty script; lets a runner
  // say so when a script reaches past the frames it runs.
  int lastFrame() const { return lastFrame_; }

 private:
  std::string sourceName_;
  std::vector<ScriptTouch> touches_;
  std::vector<ScriptKey> keys_;
  std::vector<ScriptPointer> pointers_;
  std::vector<ScriptCommand> commands_;
  int lastFrame_ = 0;
};

// Plays an input script as the frame's input, each line through the engine's
// input calls (InputState::touch and the rest), so that a script's touches
// follow the same rules as the window's: listed in the order they began,
// Stationary between their lines, gone the frame after they Ended or were
// Canceled. A key is held from its `down` frame through the frame before its
// `up` frame. A `pointer` line moves the pointer from its frame on. Should a
// frame number be skipped, the skipped frames' lines take effect at the next poll.
class ScriptedInput : public InputSource {
 public:
  explicit ScriptedInput(InputScript script);
  void poll(int frame, InputState& state) override;

  const InputScript& script() const { return script_; }

 private:
  InputScript script_;
  std::size_t nextTouch_ = 0;
  std::size_t nextKey_ = 0;
  std::size_t nextPointer_ = 0;
};

}  // namespace engine
