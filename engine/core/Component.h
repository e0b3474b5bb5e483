#pragma once
// Base of every component. Lifecycle calls, in the order the engine makes them:
// awake (at creation, or first activation), onEnable, start (before the first
// frame tick it takes part in), fixedUpdate / update / lateUpdate each tick,
// onDisable, onDestroy. Components also own their timed routines and scheduled calls.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Collider;
struct Collision;
struct TypeInfo;
template <class T>
class TypeBuilder;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& sceneObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  const std::string& name() const { return object_->name(); }
  virtual const TypeInfo& typeInfo() const = 0;
  // The component type's name, as scene files write it.
  virtual std::string_view typeName() const = 0;
  // Where the type's components come in the frame tick's start and update calls (World).
  virtual std::int32_t executionOrder() const = 0;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

  template <class T>
  T* getComponent() const {
    return object_->getComponent<T>();
  }

  // Timed routines: the routine runs at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  // Stops every routine this component started, chained successors included.
  void stopAllRoutines();

  // Scheduled calls of a reflected operation by name.
  void invoke(std::string_view operation, float delay);
  void invokeRepeating(std::string_view operation, float firstDelay, float period);
  void cancelInvoke();
  void cancelInvoke(std::string_view operation);
  bool isInvoking() const;
  bool isInvoking(std::string_view operation) const;

  // Log lines about this component, prefixed "<Type> on \"<object path>\": ".
  void warn(std::string_view text) const;
  void error(std::string_view text) const;

  // Lifecycle; override what the component needs.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDestroy() {}
  // Applied by the scene loader after the authored values are read (before awake).
  virtual void onValidate() {}

  // Contact notices, sent by the physics after a fixed step to the components whose
  // type overrides the handler (see handledNotices below).
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}

 private:
  friend class SceneObject;
  friend class World;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyPending_ = false;
  std::size_t worldSlot_ = SIZE_MAX;  // index in its update group while registered
  std::int32_t updateOrder_ = 0;      // the update group: its type's execution order
  std::vector<RoutineHandle> routines_;
  std::size_t routinesAfterPrune_ = 0;
};

// The contact notices a component type handles, as bits: a handler that the type
// (or a base between it and Component) overrides is named through that class.
enum NoticeHandler : std::uint8_t { kHandlesTriggerEnter = 1, kHandlesTriggerExit = 2, kHandlesCollisionEnter = 4 };
template <class Enter, class Exit, class Collide>
constexpr std::uint8_t handledNotices(void (Enter::*)(Collider&), void (Exit::*)(Collider&),
                                      void (Collide::*)(const Collision&)) {
  return (std::is_same_v<Enter, Component> ? 0 : kHandlesTriggerEnter) |
         (std::is_same_v<Exit, Component> ? 0 : kHandlesTriggerExit) |
         (std::is_same_v<Collide, Component> ? 0 : kHandlesCollisionEnter);
}

// Declares the reflection hooks of a component class; pair it with
// ZURO_DEFINE_COMPONENT in the class's source file (engine/describe/Describe.h).
// The notice check is made inside the class, so that handlers may be private.
#define ZURO_COMPONENT(ClassName)                                                                             \
 public:                                                                                                      \
  static const ::engine::TypeInfo& staticType();                                                              \
  const ::engine::TypeInfo& typeInfo() const override { return staticType(); }                                \
  std::string_view typeName() const override;                                                                 \
  std::int32_t executionOrder() const override;                                                               \
  static void describe(::engine::TypeBuilder<ClassName>& type);                                               \
  static constexpr std::uint8_t handledNotices() {                                                            \
    return ::engine::handledNotices(&ClassName::onTriggerEnter, &ClassName::onTriggerExit,                    \
                                    &ClassName::onCollisionEnter);                                            \
  }

}  // namespace engine
