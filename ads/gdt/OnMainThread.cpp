/*
 * Queues each reaction on the running engine's dispatcher; it may run after the caller has
 * returned, so it must own what it captures.
 */
#include "ads/gdt/OnMainThread.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"

namespace ads {

void onMainThread(std::string_view notice, std::function<void()> reaction) {
  if (!engine::Engine::exists()) {
    engine::Log::error("GDT: no main-thread dispatcher, the notice \"" + std::string(notice) + "\" is lost");
    return;
  }
  engine::Engine::current().dispatcher().enqueue(std::move(reaction));
}

}  // namespace ads
