/*
 * Turns C++ types into run-time descriptions. Each TypeDescOf specialization builds one static
 * TypeDesc whose lambdas cast an untyped pointer back to the real type to read, write or copy it.
 * TypeBuilder gathers fields and operations from a type's describe function and points each field
 * at such a description. For components, buildType runs the builder and ZURO_DEFINE_COMPONENT
 * registers the result during static initialization; records use the same builder but keep just
 * the field list. An enumeration's names must be given before code that uses its description.
 */
#pragma once
// Building type descriptions. Included by the source files that describe
// components and records (not by headers): it brings nlohmann-json and the
// templates for enumerations, lists, references, records and event lists.
//
//   ZURO_DEFINE_COMPONENT(Zuro_FreeMovement)
//   void Zuro_FreeMovement::describe(engine::TypeBuilder<Zuro_FreeMovement>& t) {
//     t.field("Speed", &Zuro_FreeMovement::Speed).op("Dash", &Zuro_FreeMovement::Dash);
//   }
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/event/Event.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/ValueOf.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

// ---- enumerations -------------------------------------------------------
// Names of an enumeration's values, given once per enumeration with ZURO_ENUM.
template <class E>
std::span<const EnumEntry> enumEntries();
std::string_view shortTypeName(std::string_view qualified);  // "A::B::Type" -> "Type"

namespace detail {
// The enumeration helpers work on the 32-bit integer and a table of names, so the same functions
// serve every enumeration.
void readEnum(std::int32_t& out, std::span<const EnumEntry> entries, const nlohmann::json& j, LoadContext& c,
              const JsonPath& p);
nlohmann::json writeEnum(std::int32_t value, std::span<const EnumEntry> entries);
bool parseEnum(std::string_view text, std::span<const EnumEntry> entries, std::int32_t& out);
// References: "{ref}", "{template}" or null, resolved to an object.
SceneObject* readObjectRef(const nlohmann::json& j, LoadContext& c, const JsonPath& p);
nlohmann::json writeObjectRef(const SceneObject* o);
Component* readComponentRef(const nlohmann::json& j, LoadContext& c, const JsonPath& p, const char* wanted,
                            Component* (*pick)(SceneObject&, const TypeInfo*));
nlohmann::json writeComponentRef(const Component* c);
void readEvent(EventBase& event, const nlohmann::json& j, LoadContext& c, const JsonPath& p);
nlohmann::json writeEvent(const EventBase& event);
void copyEvent(EventBase& destination, const EventBase& source, const CloneMap& map);
void readRecord(void* record, const std::vector<FieldInfo>& fields, const char* typeName, const nlohmann::json& j,
                LoadContext& c, const JsonPath& p);
nlohmann::json writeRecord(const void* record, const std::vector<FieldInfo>& fields);
void copyRecord(void* destination, const void* source, const std::vector<FieldInfo>& fields, const CloneMap& map);
void registerType(TypeInfo& type);
void checkLowerLimitField(const FieldInfo& field);  // throws std::logic_error unless a float or int field
}  // namespace detail

template <class E>
  requires std::is_enum_v<E>
struct TypeDescOf<E> {
  // The lambdas below access the value through an int32 pointer. With a one-byte enumeration,
  // readEnum would write over the neighbouring members.
  static_assert(sizeof(E) == sizeof(std::int32_t), "enumerations are stored as 32-bit integers");
  static const TypeDesc& get() {
    // Built on the first call and kept at one address, because FieldInfo and OpInfo store pointers
    // to descriptions.
    static const TypeDesc d = [] {
      TypeDesc t;
      t.valueKind = ValueKind::Int;
      t.enumEntries = enumEntries<E>();
      t.name = "enumeration";
      t.read = [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        detail::readEnum(*static_cast<std::int32_t*>(f), enumEntries<E>(), j, c, p);
      };
      t.write = [](const void* f) { return detail::writeEnum(*static_cast<const std::int32_t*>(f), enumEntries<E>()); };
      t.copy = [](void* d, const void* s, const CloneMap&) { *static_cast<E*>(d) = *static_cast<const E*>(s); };
      // Boxed as its plain number, in line with valueKind: an enumerator with the value 5 becomes
      // an int Value of 5.
      t.toValue = [](const void* f) { return Value(*static_cast<const std::int32_t*>(f)); };
      t.parseText = [](std::string_view text, Value& out) {
        std::int32_t v;
        // out is assigned only after a successful parse, so a failed one leaves the caller's Value
        // as it was.
        if (!detail::parseEnum(text, enumEntries<E>(), v)) return false;
        out = v;
        return true;
      };
      return t;
    }();
    return d;
  }
};

// ---- lists --------------------------------------------------------------
template <class E>
struct TypeDescOf<std::vector<E>> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.name = "list of " + typeDesc<E>().name;
      // Points to the element's own static description; code such as addRows follows it to reach
      // the fields of a list's records.
      t.element = &typeDesc<E>();
      t.read = [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        if (!j.is_array()) c.fail(p, "expected " + typeDesc<std::vector<E>>().name);
        auto& list = *static_cast<std::vector<E>*>(f);
        // Refilled with default-made elements, so nothing of the former contents survives and the
        // length is that of the array. An empty array gives an empty list.
        list.assign(j.size(), E{});
        // Elements are read in place, with the index added to the path for messages. This needs
        // the address of a real element, so E cannot be bool: std::vector<bool> has none to give.
        for (std::size_t i = 0; i < j.size(); ++i) typeDesc<E>().read(&list[i], j[i], c, p.index(i));
      };
      t.write = [](const void* f) {
        nlohmann::json out = nlohmann::json::array();
        for (const E& e : *static_cast<const std::vector<E>*>(f)) out.push_back(typeDesc<E>().write(&e));
        return out;
      };
      t.copy = [](void* d, const void* s, const CloneMap& m) {
        auto& to = *static_cast<std::vector<E>*>(d);
        const auto& from = *static_cast<const std::vector<E>*>(s);
        to.assign(from.size(), E{});
        // Copied one by one through the element's description, so that references inside the
        // elements go through the clone map. A plain vector assignment would leave them pointing
        // at the source's objects.
        for (std::size_t i = 0; i < from.size(); ++i) typeDesc<E>().copy(&to[i], &from[i], m);
      };
      return t;
    }();
    return d;
  }
};

// ---- references -----------------------------------------------------------
template <>
struct TypeDescOf<Ref<SceneObject>> {
  static const TypeDesc& get();
};
template <>
struct TypeDescOf<Ref<Transform>> {
  static const TypeDesc& get();
};
template <class C>
  requires std::is_base_of_v<Component, C>
struct TypeDescOf<Ref<C>> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.name = "reference to a component";
      // The function's address is stored and not called. Two components that refer to each other
      // would otherwise re-enter each other's static initialization while their descriptions are
      // being built.
      if constexpr (requires { &C::staticType; }) t.referencedType = &C::staticType;
      t.valueKind = ValueKind::Component;
      t.read = [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        // With a named type, that type's component is looked up and the dynamic_cast gives null if
        // it is not a C. Without a name, the object is asked for a C directly.
        auto pick = [](SceneObject& o, const TypeInfo* named) -> Component* {
          if (named) return dynamic_cast<C*>(componentOfType(o, *named));
          return o.getComponent<C>();
        };
        *static_cast<Ref<C>*>(f) = Ref<C>(static_cast<C*>(detail::readComponentRef(j, c, p, "component", pick)));
      };
      t.write = [](const void* f) { return detail::writeComponentRef(static_cast<const Ref<C>*>(f)->get()); };
      // The target goes through the clone map instead of being copied as it is, so a reference
      // inside a cloned group can follow to the clone.
      t.copy = [](void* d, const void* s, const CloneMap& m) {
        *static_cast<Ref<C>*>(d) = Ref<C>(m.remap(static_cast<const Ref<C>*>(s)->get()));
      };
      // Widened to a reference to Component, so a Value needs no separate kind for each component
      // class.
      t.toValue = [](const void* f) { return Value(Ref<Component>(static_cast<const Ref<C>*>(f)->get())); };
      return t;
    }();
    return d;
  }
};

// ---- event lists ------------------------------------------------------------
template <class... A>
struct TypeDescOf<Event<A...>> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.name = "event list";
      // The cast goes through the concrete Event type so that the pointer to its base is adjusted
      // correctly. A non-null asEvent also marks the field as an event list: referenceOf tests it
      // to list events apart from fields.
      t.asEvent = [](const void* f) -> const EventBase* { return static_cast<const Event<A...>*>(f); };
      t.read = [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        detail::readEvent(*static_cast<Event<A...>*>(f), j, c, p);
      };
      t.write = [](const void* f) { return detail::writeEvent(*static_cast<const Event<A...>*>(f)); };
      t.copy = [](void* dst, const void* s, const CloneMap& m) {
        detail::copyEvent(*static_cast<Event<A...>*>(dst), *static_cast<const Event<A...>*>(s), m);
      };
      return t;
    }();
    return d;
  }
};

// ---- builder ---------------------------------------------------------------
template <class C>
class TypeBuilder {
 public:
  // A component passes all five targets. A record passes null for ops, owner and runtimeFields, so
  // its describe may call only field and the attribute methods that follow it.
  TypeBuilder(std::vector<FieldInfo>& fields, std::vector<OpInfo>* ops, const TypeInfo** base, TypeInfo* owner,
              std::vector<RuntimeFieldInfo>* runtimeFields = nullptr)
      : fields_(fields), ops_(ops), base_(base), owner_(owner), runtimeFields_(runtimeFields) {}

  // An authored field, in declaration order.
  template <class F, class K>
    requires std::is_base_of_v<K, C>
  TypeBuilder& field(std::string name, F K::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &typeDesc<F>();
    f.owner = owner_;
    // The untyped pointer must have been made from a C*, even when the member belongs to a base K,
    // because it is cast straight back to C*. A void pointer made from a Component* may differ
    // from it by an offset.
    f.access = [member](void* owner) -> void* { return &(static_cast<C*>(owner)->*member); };
    fields_.push_back(std::move(f));
    return *this;
  }

  // Attributes of the field added last.
  // A section heading shown above the field.
  TypeBuilder& header(std::string text) {
    // header, readOnly and atLeast change the last entry of fields_, so each must follow its field
    // and none may come before the first one. Run-time fields are kept in another list: in
    // field("A").runtimeField("B").readOnly(), the attribute goes to A.
    fields_.back().attributes.header = std::move(text);
    return *this;
  }
  // Data the component writes for the author to see.
  TypeBuilder& readOnly() {
    fields_.back().attributes.readOnly = true;
    return *this;
  }
  // A number field's lower limit: scene loading raises a lower value to it and warns.
  TypeBuilder& atLeast(float limit) {
    // Checked before the limit is stored. For a component the exception leaves describe during
    // static initialization, so a limit on a field of another type ends the program at start-up.
    detail::checkLowerLimitField(fields_.back());
    fields_.back().attributes.atLeast = limit;
    return *this;
  }

  // A run-time value read through a const getter (components only): shown by
  // the dump and the inspector, read-only, refused in scene files.
  template <class F, class K>
    requires(std::is_base_of_v<K, C> && std::is_base_of_v<Component, C>)
  TypeBuilder& runtimeField(std::string name, F (K::*getter)() const) {
    RuntimeFieldInfo f;
    f.name = std::move(name);
    f.type = &typeDesc<std::remove_cvref_t<F>>();
    f.write = [getter](Component& component) {
      // The result is held in a local because write takes an address and the getter may return a
      // temporary. Reference and const are stripped from F so the local matches the description
      // used.
      const std::remove_cvref_t<F> value = (static_cast<C&>(component).*getter)();
      return typeDesc<std::remove_cvref_t<F>>().write(&value);
    };
    runtimeFields_->push_back(std::move(f));
    return *this;
  }

  // An operation that event lists, scheduled calls and scripts may name. An
  // operation returning a Routine is started as a routine of the component.
  template <class R, class K, class... P>
    requires std::is_base_of_v<K, C>
  TypeBuilder& op(std::string name, R (K::*fn)(P...)) {
    OpInfo o;
    o.name = std::move(name);
    // One description per parameter, in declaration order. ParamType strips references and const
    // and turns pointers into Ref: parameters (SceneObject*, const float&) are described as
    // Ref<SceneObject> and float.
    o.params = {&typeDesc<ParamType<P>>()...};
    o.call = [fn](Component& component, std::span<const Value> args) {
      callWith(static_cast<C&>(component), fn, args, std::index_sequence_for<P...>{});
    };
    ops_->push_back(std::move(o));
    return *this;
  }

  // An operation taking zero to three values of any kind.
  template <class K>
    requires std::is_base_of_v<K, C>
  TypeBuilder& opAnyValues(std::string name, void (K::*fn)(std::span<const Value>)) {
    OpInfo o;
    o.name = std::move(name);
    // params stays empty, so this flag alone tells the operation from one that takes no arguments;
    // callers must test it before comparing counts.
    o.acceptsAnyValues = true;
    o.call = [fn](Component& component, std::span<const Value> args) { (static_cast<C&>(component).*fn)(args); };
    ops_->push_back(std::move(o));
    return *this;
  }

  // Where the type's components come in the frame tick's update calls; lower
  // first, 0 by default. Components that read input come before their listeners.
  TypeBuilder& executionOrder(std::int32_t order)
    requires std::is_base_of_v<Component, C>
  {
    owner_->executionOrder = order;
    return *this;
  }

  // A note for authors, shown under the type's heading in the component reference.
  TypeBuilder& note(std::string text)
    requires std::is_base_of_v<Component, C>
  {
    owner_->note = std::move(text);
    return *this;
  }

  // The described base class; its fields come first and its operations are inherited.
  template <class B>
    requires std::is_base_of_v<B, C>
  TypeBuilder& base() {
    *base_ = &B::staticType();
    return *this;
  }

 private:
  // Pointers to objects, transforms and components are described as references.
  template <class P>
  using ParamType = std::conditional_t<std::is_pointer_v<std::remove_cvref_t<P>>,
                                       Ref<std::remove_pointer_t<std::remove_cvref_t<P>>>, std::remove_cvref_t<P>>;

  // Unboxes args[I] for the parameter at the same position. Indexing a span is not checked, so the
  // caller must first make sure that there are as many values as parameters, as runCommand does.
  template <class R, class K, class... P, std::size_t... I>
  static void callWith(C& self, R (K::*fn)(P...), std::span<const Value> args, std::index_sequence<I...>) {
    // A Routine has to be handed to the component to be started; as a bare statement its result
    // would be discarded. Other return values are dropped.
    if constexpr (std::is_same_v<R, Routine>) {
      self.startRoutine((self.*fn)(ValueOfParam<P>::unbox(args[I])...));
    } else {
      (self.*fn)(ValueOfParam<P>::unbox(args[I])...);
    }
  }

  // The lists belong to the caller and must outlive the builder, which only appends to them.
  std::vector<FieldInfo>& fields_;
  // Null when a record is described.
  std::vector<OpInfo>* ops_;
  // Receives the base's TypeInfo if describe calls base. For a record it points to a local whose
  // value is dropped.
  const TypeInfo** base_;
  // Null for a record, whose fields therefore have no owner.
  TypeInfo* owner_;
  // Null for a record; runtimeField is limited to components by its constraint.
  std::vector<RuntimeFieldInfo>* runtimeFields_;
};

// ---- records ---------------------------------------------------------------
// A plain struct used in fields, described by `static void describe(TypeBuilder<R>&)`.
template <class R>
  requires(std::is_class_v<R> && !std::is_base_of_v<Component, R> && requires(TypeBuilder<R>& b) { R::describe(b); })
struct TypeDescOf<R> {
  // The record's field list, built once by running R::describe. It is a static of its own so that
  // the captureless lambdas in get can reach it without holding any state.
  static const std::vector<FieldInfo>& fields() {
    static const std::vector<FieldInfo> f = [] {
      std::vector<FieldInfo> list;
      const TypeInfo* unusedBase = nullptr;
      TypeBuilder<R> builder(list, nullptr, &unusedBase, nullptr);
      R::describe(builder);
      return list;
    }();
    return f;
  }
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.name = "record";
      t.recordFields = &fields();
      // Writes a freshly made record, so the defaults are those of R's member initializers: a
      // described member declared as float Volume = 1 shows 1. addRows looks up each field in this
      // object by name.
      t.recordDefault = [] {
        const R record{};
        return detail::writeRecord(&record, fields());
      };
      t.read = [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        detail::readRecord(f, fields(), "record", j, c, p);
      };
      t.write = [](const void* f) { return detail::writeRecord(f, fields()); };
      t.copy = [](void* d, const void* s, const CloneMap& m) { detail::copyRecord(d, s, fields(), m); };
      return t;
    }();
    return d;
  }
};

namespace detail {
// Fills the single TypeInfo of C. It must run only once per type, since a second run would append
// the fields and operations again; the static local in ZURO_DEFINE_COMPONENT's staticType sees to
// that.
template <class C>
TypeInfo& buildType(const char* name) {
  static TypeInfo info;
  info.name = name;
  // Left empty for an abstract class, which cannot be made; referenceOf then has no sample to take
  // defaults from.
  if constexpr (!std::is_abstract_v<C>) info.create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
  // Converts to C* before the type is dropped, giving the pointer that the access lambdas in
  // TypeBuilder::field cast back.
  info.cast = [](Component* c) -> void* { return static_cast<C*>(c); };
  info.handledNotices = C::handledNotices();
  TypeBuilder<C> builder(info.fields, &info.ops, &info.base, &info, &info.runtimeFields);
  // If describe calls base<B>(), B::staticType builds the base's TypeInfo on the spot, so the
  // order in which source files are initialized does not matter.
  C::describe(builder);
  return info;
}
}  // namespace detail

}  // namespace engine

// In the component's source file, inside its namespace.
#define ZURO_DEFINE_COMPONENT(ClassName)                                                   \
  const ::engine::TypeInfo& ClassName::staticType() {                                     \
    static const ::engine::TypeInfo& info = ::engine::detail::buildType<ClassName>(#ClassName); \
    return info;                                                                           \
  }                                                                                        \
  std::string_view ClassName::typeName() const { return staticType().name; }               \
  std::int32_t ClassName::executionOrder() const { return staticType().executionOrder; }   \
  [[maybe_unused]] static const bool zuroRegistered_##ClassName =                          \
      (::engine::TypeRegistry::add(ClassName::staticType()), true);

// Names of an enumeration numbered from 0, at global scope: ZURO_ENUM(::Ns::Type::Kind, "A", "B").
#define ZURO_ENUM(EnumType, ...)                                                    \
  template <>                                                                       \
  std::span<const ::engine::EnumEntry> engine::enumEntries<EnumType>() {            \
    static const std::vector<::engine::EnumEntry> entries =                        \
        ::engine::detail::numberedEntries({__VA_ARGS__});                           \
    return entries;                                                                 \
  }
// Names with explicit values: ZURO_ENUM_VALUES(::Ns::Kind, {"A", 0}, {"B", 5}).
#define ZURO_ENUM_VALUES(EnumType, ...)                                             \
  template <>                                                                       \
  std::span<const ::engine::EnumEntry> engine::enumEntries<EnumType>() {            \
    static const ::engine::EnumEntry entries[] = {__VA_ARGS__};                     \
    return entries;                                                                 \
  }

namespace engine::detail {
// Each name gets its position as value: {"A", "B"} gives A = 0 and B = 1. The names must therefore
// follow the enumeration's own order without gaps; for other numbering there is ZURO_ENUM_VALUES.
std::vector<EnumEntry> numberedEntries(std::initializer_list<std::string_view> names);
}
