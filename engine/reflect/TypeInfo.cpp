/*
 * Answers questions about component types and applies their descriptions to live components.
 * Lookups by name start at the type itself and climb the base chain, so a derived declaration
 * hides a base one of the same name, while the all... lists put the base's entries first and keep
 * both. The pointers handed out lead into the TypeInfo's own vectors, which must therefore stay
 * unchanged once in use. The registry stores only addresses, so registered types must outlive it.
 */
#include "engine/reflect/TypeInfo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/base/Log.h"

namespace engine {

Component& addComponentOfType(SceneObject& object, const TypeInfo& type) {
  if (!type.create) {
    Log::error("cannot add " + type.name + " to \"" + object.name() + "\": it is an abstract type");
    throw std::logic_error("abstract component type " + type.name);
  }
  // The object takes ownership of the new component; the caller gets only a reference.
  return object.addComponent(type.create());
}

Component* componentOfType(const SceneObject& object, const TypeInfo& type) {
  for (const auto& c : object.components())
    if (c->typeInfo().isA(type)) return c.get();
  return nullptr;
}

// access expects a pointer to the declaring class, whose address may differ from that of the
// Component base, so owner->cast must come first. Record fields have no owner and cannot be
// reached this way.
void* FieldInfo::in(Component& component) const { return access(owner->cast(&component)); }

bool OpInfo::fits(std::span<const ValueKind> kinds) const {
  // Only the number of values is limited here; their kinds are not looked at.
  if (acceptsAnyValues) return kinds.size() <= 3;
  if (kinds.size() != params.size()) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (!valueFits(kinds[i], params[i]->valueKind)) return false;
  return true;
}

std::string OpInfo::signature() const {
  std::string s = name + "(";
  if (acceptsAnyValues) s += "any values";
  for (std::size_t i = 0; i < params.size(); ++i) s += (i ? ", " : "") + params[i]->name;
  return s + ")";
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const FieldInfo*> list = base ? base->allFields() : std::vector<const FieldInfo*>{};
  for (const FieldInfo& f : fields) list.push_back(&f);
  return list;
}

std::vector<const RuntimeFieldInfo*> TypeInfo::allRuntimeFields() const {
  std::vector<const RuntimeFieldInfo*> list = base ? base->allRuntimeFields() : std::vector<const RuntimeFieldInfo*>{};
  for (const RuntimeFieldInfo& f : runtimeFields) list.push_back(&f);
  return list;
}

const RuntimeFieldInfo* TypeInfo::findRuntimeField(std::string_view fieldName) const {
  for (const RuntimeFieldInfo& f : runtimeFields)
    if (f.name == fieldName) return &f;
  return base ? base->findRuntimeField(fieldName) : nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return base ? base->findField(fieldName) : nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view opName) const {
  for (const OpInfo& o : ops)
    if (o.name == opName) return &o;
  return base ? base->findOp(opName) : nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view opName, std::size_t argumentCount) const {
  // The whole chain is searched before falling back, so a base overload with the right count wins
  // over a derived one with the wrong count. Operations that accept any values are reached only
  // through the fallback.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == opName && !o.acceptsAnyValues && o.params.size() == argumentCount) return &o;
  return findOp(opName);
}

const OpInfo* TypeInfo::findOp(std::string_view opName, std::span<const ValueKind> kinds) const {
  // The first fit wins, not the closest: for an Int argument, an overload taking float declared
  // before one taking int is chosen. The fallback may return an operation that does not fit, so
  // callers must still check before calling it.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == opName && o.fits(kinds)) return &o;
  return findOp(opName);
}

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

void holdLowerLimits(Component& component) {
  for (const FieldInfo* field : component.typeInfo().allFields()) {
    if (!field->attributes.atLeast) continue;
    const float limit = *field->attributes.atLeast;
    void* value = field->in(component);
    // Anything that is not a Float is accessed as an int32, so atLeast may be set only on fields
    // stored as one of these two.
    const bool isFloat = field->type->valueKind == ValueKind::Float;
    const float authored = isFloat ? *static_cast<float*>(value) : static_cast<float>(*static_cast<std::int32_t*>(value));
    if (authored >= limit) continue;
    component.warn(field->name + " " + formatNumber(authored) + " is below " + formatNumber(limit) + "; using " +
                   formatNumber(limit));
    if (isFloat)
      *static_cast<float*>(value) = limit;
    else
      *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(std::ceil(limit));
  }
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
  // Created on first use, so types can register during static initialisation in any order. The
  // transparent comparison lets find take a string_view without building a string.
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

void TypeRegistry::add(const TypeInfo& type) {
  // emplace never replaces an entry: the first type of a name stays. Adding the same TypeInfo
  // again is silent.
  auto [it, added] = registry().emplace(type.name, &type);
  if (!added && it->second != &type) Log::error("two component types are named " + type.name);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
  std::vector<const TypeInfo*> list;
  for (const auto& [name, type] : registry()) list.push_back(type);
  return list;
}

}  // namespace engine
