#pragma once
// Makes event wiring visible: Probe.Event takes zero to three values of any
// kind and writes "probe <object name> <Label> <args> @<frame>" to the log.
#include <span>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Value.h"

namespace engine {

class Probe : public Component {
  ZURO_COMPONENT(Probe)

 public:
  std::string Label;

  void Event(std::span<const Value> arguments);
};

}  // namespace engine
