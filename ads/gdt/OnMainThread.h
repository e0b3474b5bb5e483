#pragma once
// Hands a listener's whole reaction to the main-thread dispatcher: ad network notices arrive
// on the network's own thread and may not touch game state there.
#include <functional>
#include <string_view>

namespace ads {

// Safe from any thread. Without an engine (and so no dispatcher) the reaction is lost, with
// an error line naming the notice.
void onMainThread(std::string_view notice, std::function<void()> reaction);

}  // namespace ads
