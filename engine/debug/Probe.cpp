/*
 * Formats the values passed to Event into one space-separated log line, with the object's name
 * first and the frame count last.
 */
#include "engine/debug/Probe.h"

#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Probe)

void Probe::describe(TypeBuilder<Probe>& t) { t.field("Label", &Probe::Label).opAnyValues("Event", &Probe::Event); }

void Probe::Event(std::span<const Value> arguments) {
  std::string line = "probe " + name();
  // Skipped when empty, so no double space appears.
  if (!Label.empty()) line += " " + Label;
  for (const Value& v : arguments) line += " " + formatValue(v);
  line += " @" + std::to_string(Time::frameCount());
  Log::info(line);
}

}  // namespace engine
