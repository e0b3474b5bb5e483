#pragma once
// The window's side of the ad network: the full-screen card of the ad on screen (its kind, its
// placement, a countdown and a close button), the network's toasts shown as the window's
// toasts, and the F1 overlay's ad panel (the state of each ad kind and why the last request of
// it showed nothing).
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace desktop {

class ToastOverlay;

class AdCard {
 public:
  struct Card {
    std::string title;     // "rewarded video"
    std::string placement; // the placement id
    int secondsLeft = 0;
  };

  // The card of the latest ad on screen, if any.
  static std::optional<Card> current();
  // The close button's corner of a logical screen of this size: the top right 18 %.
  static bool onCloseButton(engine::Vector2 logicalPoint, float width, float height);
  // Closes the ad on screen (without its reward if it has not ended).
  static void close();
  // The network's toasts go to `toasts` until disconnectToasts().
  static void connectToasts(ToastOverlay& toasts);
  static void disconnectToasts();
  // "ads: Rewards ready", "ads: FullScreen -- not ready: load failed: no fill (5004)", ...
  static std::vector<std::string> panelLines();
};

}  // namespace desktop
