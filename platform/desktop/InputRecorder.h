#pragma once
// Writes what the player did as an input script, frame by frame, so that
// `zuro run --headless --input FILE` replays the same game: touches, keys
// and the pointer as the engine saw them. Clicks on UI buttons get no lines
// of their own: the recorded touches click the same buttons when replayed.
// Positions are written with every digit a float needs to read back the
// same. Each frame's lines are flushed as they come.
#include <fstream>
#include <string>

#include "platform/desktop/FrameInput.h"

namespace desktop {

class InputRecorder {
 public:
  // Opens (and truncates) the file; false with an error line when it cannot.
  bool open(const std::string& path);
  bool isOpen() const { return out_.is_open(); }

  // "# text" lines.
  void comment(const std::string& text);
  void record(int frame, const FrameInput& input);

  // The script lines of one frame, each ending in a line break.
  static std::string format(int frame, const FrameInput& input);
  // A word of a script line: quoted when it holds a space, a quote, a backslash or a #.
  static std::string word(const std::string& text);
  // The shortest decimal that reads back as the same float: "540", "12.5".
  static std::string number(float value);

 private:
  void write(const std::string& lines);

  std::ofstream out_;
  std::string path_;
};

}  // namespace desktop
