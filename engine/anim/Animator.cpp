/*
 * Keeps an animator's parameters as a flat list of name, type and float, searched from the front.
 * The typed setters and getters only convert to and from float; set() and get() do the search, the
 * type check and the warning. Bools and triggers share the same 0 or 1 storage and differ only by
 * their type tag.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

ZURO_ENUM(::engine::Animator::ParameterType, "Bool", "Float", "Int", "Trigger")

namespace engine {

namespace {

// The article is included so that the text fits the warnings as it stands: "is a bool, not an
// integer".
const char* withArticle(Animator::ParameterType type) {
  switch (type) {
    case Animator::ParameterType::Bool:
      return "a bool";
    case Animator::ParameterType::Float:
      return "a float";
    case Animator::ParameterType::Int:
      return "an integer";
    case Animator::ParameterType::Trigger:
      return "a trigger";
  }
  // Reached only by a value that is none of the enumerators.
  return "a parameter";
}

}  // namespace

ZURO_DEFINE_COMPONENT(Animator)

void Animator::Parameter::describe(TypeBuilder<Parameter>& t) {
  t.field("name", &Parameter::name).field("type", &Parameter::type).field("value", &Parameter::value);
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("parameters", &Animator::parameters)
      .op("SetTrigger", &Animator::setTrigger)
      .op("ResetTrigger", &Animator::resetTrigger);
}

// A refused call leaves both value and type as they were.
void Animator::set(const std::string& name, ParameterType type, float value) {
  for (Parameter& p : parameters) {
    if (p.name != name) continue;
    if (p.type != type) {
      Log::warning("animator on \"" + sceneObject().path() + "\": parameter \"" + name + "\" is " +
                   withArticle(p.type) + ", not " + withArticle(type));
      return;
    }
    p.value = value;
    return;
  }
  // The first setter fixes the type: after setFloat adds a name, setBool on it is refused. Adding
  // may reallocate the list, so don't hold references into it across a set.
  parameters.push_back({name, type, value});
}

// An unknown name gives 0 silently, while a wrong type also warns.
float Animator::get(const std::string& name, ParameterType type) const {
  for (const Parameter& p : parameters) {
    if (p.name != name) continue;
    if (p.type == type) return p.value;
    Log::warning("animator on \"" + sceneObject().path() + "\": parameter \"" + name + "\" is " +
                 withArticle(p.type) + ", not " + withArticle(type));
    return 0;
  }
  return 0;
}

void Animator::setBool(const std::string& name, bool value) { set(name, ParameterType::Bool, value ? 1.0f : 0.0f); }
bool Animator::getBool(const std::string& name) const { return get(name, ParameterType::Bool) != 0; }
void Animator::setFloat(const std::string& name, float value) { set(name, ParameterType::Float, value); }
float Animator::getFloat(const std::string& name) const { return get(name, ParameterType::Float); }
// Floats hold whole numbers exactly up to 16777216 in magnitude; 16777217 comes back as 16777216.
void Animator::setInteger(const std::string& name, std::int32_t value) {
  set(name, ParameterType::Int, static_cast<float>(value));
}
// Rounds to nearest, so an authored 2.6 reads as 3 where a plain cast would give 2.
std::int32_t Animator::getInteger(const std::string& name) const {
  return static_cast<std::int32_t>(std::lround(get(name, ParameterType::Int)));
}
void Animator::setTrigger(const std::string& name) { set(name, ParameterType::Trigger, 1); }
void Animator::resetTrigger(const std::string& name) { set(name, ParameterType::Trigger, 0); }
bool Animator::isTriggerSet(const std::string& name) const { return get(name, ParameterType::Trigger) != 0; }

}  // namespace engine
