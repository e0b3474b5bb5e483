/*
 * Turns a stream of events into per-frame lines by keeping a small state record for each touch.
 * Event methods just update these records, the key queue and the pointer; takeFrame() then moves
 * each touch forward by at most one line and drops those that are finished. Mouse calls go through
 * the same touch methods under the source kMouse, and also press and release Mouse0 as a key.
 */
#include "platform/desktop/InputCollector.h"

#include <algorithm>

namespace desktop {

using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

// Skips ended touches that still await their last line, so the same source can begin anew
// meanwhile. The pointer is valid until touches_ next changes size.
InputCollector::PendingTouch* InputCollector::activeTouch(std::int64_t source) {
  for (PendingTouch& t : touches_)
    if (t.source == source && !t.ended) return &t;
  return nullptr;
}

// An ended touch keeps its id until its last line is out. With 1 and 3 taken, the result is 2.
int InputCollector::freeFingerId() const {
  for (int id = 1;; ++id) {
    const bool taken = std::any_of(touches_.begin(), touches_.end(), [&](const PendingTouch& t) { return t.fingerId == id; });
    if (!taken) return id;
  }
}

void InputCollector::begin(std::int64_t source, int fingerId, Vector2 position) {
  if (activeTouch(source)) return;  // a second press without a release: the first one goes on
  touches_.push_back({source, fingerId, position, position, position});
}

void InputCollector::fingerDown(std::int64_t finger, Vector2 position) { begin(finger, freeFingerId(), position); }

void InputCollector::fingerMotion(std::int64_t finger, Vector2 position) {
  if (PendingTouch* t = activeTouch(finger)) t->latest = position;
}

void InputCollector::fingerUp(std::int64_t finger, Vector2 position) {
  if (PendingTouch* t = activeTouch(finger)) {
    t->latest = position;
    t->ended = true;
  }
}

void InputCollector::mouseDown(Vector2 position) {
  mouseMotion(position);
  begin(kMouse, 0, position);
  keyDown(KeyCode::Mouse0);
}

void InputCollector::mouseUp(Vector2 position) {
  mouseMotion(position);
  fingerUp(kMouse, position);
  keyUp(KeyCode::Mouse0);
}

void InputCollector::mouseMotion(Vector2 position) {
  fingerMotion(kMouse, position);
  if (position == pointer_) return;
  pointer_ = position;
  pointerMoved_ = true;
}

void InputCollector::cancelAll() {
  for (PendingTouch& t : touches_)
    if (!t.ended) {
      t.ended = true;
      t.canceled = true;
    }
  // Iterates over a copy because keyUp() erases from held_.
  for (KeyCode key : std::vector<KeyCode>(held_)) keyUp(key);
}

void InputCollector::keyDown(KeyCode key) {
  // Key repeat arrives as further presses, which are dropped here.
  if (std::find(held_.begin(), held_.end(), key) != held_.end()) return;
  held_.push_back(key);
  keys_.push_back({0, key, true, 0});
}

void InputCollector::keyUp(KeyCode key) {
  auto held = std::find(held_.begin(), held_.end(), key);
  if (held == held_.end()) return;
  held_.erase(held);
  keys_.push_back({0, key, false, 0});
}

FrameInput InputCollector::takeFrame(int frame) {
  FrameInput input;
  std::vector<int> lined;  // fingers that have their line this frame
  // Two quick clicks before frame 10 give finger 0 a began line in frame 10 and an ended line in
  // 11; the second click's touch begins in 12.
  for (PendingTouch& t : touches_) {
    if (std::find(lined.begin(), lined.end(), t.fingerId) != lined.end()) continue;  // a new touch waits for the old one's end
    if (!t.reportedBegan) {
      t.reportedBegan = true;
      t.reported = t.began;
      input.touches.push_back({frame, t.fingerId, TouchPhase::Began, t.began, 0});
    } else if (t.ended) {
      // Movement not yet reported gets no line of its own: the closing line carries the latest
      // position.
      input.touches.push_back({frame, t.fingerId, t.canceled ? TouchPhase::Canceled : TouchPhase::Ended, t.latest, 0});
      t.finished = true;
    } else if (t.latest != t.reported) {
      t.reported = t.latest;
      input.touches.push_back({frame, t.fingerId, TouchPhase::Moved, t.latest, 0});
    } else {
      continue;
    }
    lined.push_back(t.fingerId);
  }
  std::erase_if(touches_, [](const PendingTouch& t) { return t.finished; });

  input.keys = std::move(keys_);
  keys_.clear();
  // Keys were queued with frame 0 because their frame is not known until now.
  for (engine::ScriptKey& key : input.keys) key.frame = frame;
  if (pointerMoved_) input.pointer = pointer_;
  pointerMoved_ = false;
  return input;
}

}  // namespace desktop
