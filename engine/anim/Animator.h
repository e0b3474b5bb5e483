#pragma once
// The parameters that drive a character's animation state machine; the drawing
// layer animates from them. Headless there is no state machine: the animator
// keeps every parameter it is given (the authored list holds their starting
// values and shows their present ones). Setting an unknown name adds it; getting
// one gives false or 0; a parameter used as another type is refused with a warning.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  ZURO_COMPONENT(Animator)

 public:
  enum class ParameterType { Bool, Float, Int, Trigger };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float value = 0;  // flags and triggers as 0 or 1

    static void describe(TypeBuilder<Parameter>& t);
  };

  std::string controller;  // the state machine's name, for the drawing layer; may be empty
  float speed = 1;
  std::vector<Parameter> parameters;

  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name) const;
  void setInteger(const std::string& name, std::int32_t value);
  std::int32_t getInteger(const std::string& name) const;
  // A trigger stays set until reset (no state machine consumes it headless).
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const;

 private:
  void set(const std::string& name, ParameterType type, float value);
  // The parameter's value, or 0 when it is unknown or of another type.
  float get(const std::string& name, ParameterType type) const;
};

}  // namespace engine
