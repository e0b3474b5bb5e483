// Queries: ray casts against the colliders where the last step (or their creation) put them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/reflect/Value.h"

namespace engine {

using namespace physics_detail;

// Collects the colliders that a ray enters, from the candidates of the broadphase (solids) and of the trigger trees.
struct PhysicsWorld::Impl::RayQuery : btBroadphaseRayCallback {
  // Leaves of the trigger trees hold a Proxy, whereas broadphase candidates hold the collision
  // object; both routes end in consider.
  struct TriggerLeaves : btDbvt::ICollide {
    explicit TriggerLeaves(RayQuery& query) : query(query) {}
    void Process(const btDbvtNode* leaf) override { query.consider(*static_cast<const Proxy*>(leaf->data)->object); }
    RayQuery& query;
  };

  struct Hit {
    Collider* collider;
    RigidBody* body;
    float distance;
    btVector3 point;
    btVector3 normal;
  };

  // `all`: where every hit goes; nullptr keeps only the nearest.
  RayQuery(Impl& world, LayerMask layers, std::vector<Hit>* all) : world(world), layers(layers), all(all) {}

  // False, without looking, for a ray that can hit nothing; an error line for values that are not numbers.
  bool cast(Vector3 origin, Vector3 along, float maxDistance) {
    // An infinite `maxDistance` is allowed, only NaN is refused; the length is cut further down.
    if (!isFinite(origin) || !isFinite(along) || std::isnan(maxDistance)) {
      Log::error("ray cast from " + formatValue(Value(origin)) + " along " + formatValue(Value(along)) +
                 " with maximum distance " + formatNumber(maxDistance) + " refused: the values must be numbers");
      return false;
    }
    const Vector3 unit = along.normalized();
    if (unit == Vector3() || maxDistance < 0 || world.colliders.empty()) return false;
    // An unlimited ray ends beyond everything there is.
    btVector3 lo;
    btVector3 hi;
    world.broadphase.getBroadphaseAabb(lo, hi);
    // Triggers are not in Bullet's broadphase, so its bounds have to be widened by the roots of
    // their trees.
    for (const btDbvt* tree : {&world.bodilessTriggers, &world.bodyTriggers})
      if (tree->m_root) {
        lo.setMin(tree->m_root->volume.Mins());
        hi.setMax(tree->m_root->volume.Maxs());
      }
    float reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of `corner` choose the low or high side of each axis: 5 is binary 101 and
      // gives high x, low y, high z. No point of the box is further from the origin than its
      // furthest corner.
      const Vector3 c(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(), corner & 4 ? hi.z() : lo.z());
      reach = std::max(reach, (c - origin).magnitude());
    }
    from = toBullet(origin);
    direction = toBullet(unit);
    // With the furthest corner 50 away, an infinite ray gets length 51, which keeps the arithmetic
    // finite.
    length = std::min(maxDistance, reach + 1);
    for (int i = 0; i < 3; ++i) {
      // Bullet's box test multiplies by these inverses; an axis the ray does not move along gets a
      // huge value instead of a division by zero.
      m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The broadphase drops boxes that the ray only just reaches: it looks a little further.
    const float broadLength = length * (1 + 1e-5f) + 1e-4f;
    // A length of 100 becomes about 100.0011 here. What is found in the extra stretch is dropped
    // in consider, which compares with `length` itself.
    m_lambda_max = broadLength;
    const btVector3 to = from + direction * broadLength;
    world.broadphase.rayTest(from, to, *this);
    TriggerLeaves leaves(*this);
    const btVector3 none(0, 0, 0);
    for (const btDbvt* tree : {&world.bodilessTriggers, &world.bodyTriggers})
      tree->rayTestInternal(tree->m_root, from, to, m_rayDirectionInverse, m_signs, m_lambda_max, none, none,
                            world.nodeStack, leaves);
    return true;
  }

  bool process(const btBroadphaseProxy* candidate) override {
    consider(*static_cast<const btCollisionObject*>(candidate->m_clientObject));
    return true;
  }

  // The colliders of a body share one object, so each is checked for its own layer and tested on
  // its own.
  void consider(const btCollisionObject& candidate) {
    const btCollisionObject* object = &candidate;
    for (Collider* c : proxyOf(object)->colliders) {
      if (!layers.contains(c->sceneObject().layer())) continue;
      const ColliderRecord& r = world.recordOf(*c);
      // A collider with its own object has its pose there; a body's solid part is placed relative
      // to the body.
      const btTransform frame = r.own ? object->getWorldTransform() : object->getWorldTransform() * r.inBody;
      // The transpose of a rotation is its inverse. Without scale in the frame the direction keeps
      // unit length, so the local distance is also the world distance; scale goes to raycastShape
      // separately.
      const btMatrix3x3 toLocal = frame.getBasis().transpose();
      float distance = 0;
      Vector3 normal;
      if (!c->raycastShape(fromBullet(frame.invXform(from)), fromBullet(toLocal * direction), r.placement.scale,
                           distance, normal) ||
          distance > length)
        continue;
      const Hit hit{c, r.owner, distance, from + direction * distance, frame.getBasis() * toBullet(normal)};
      if (all) {
        all->push_back(hit);
      } else if (!found || distance < best.distance ||
                 (distance == best.distance && c->order_ < best.collider->order_)) {
        // At equal distance the lower `order_` wins, so the answer does not depend on the order in
        // which the trees yield candidates.
        best = hit;
        found = true;
      }
    }
  }

  // The same rule as for the single nearest hit, so the first entry of raycastAll is the collider
  // that raycast would return.
  static bool nearer(const Hit& a, const Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->order_ < b.collider->order_;
  }

  // References are made only for hits that are returned; candidates stay plain pointers during the
  // search.
  static RaycastHit hitOf(const Hit& h) {
    return {fromBullet(h.point),   fromBullet(h.normal),
            h.distance,            Ref<Collider>(h.collider),
            Ref<SceneObject>(&h.collider->sceneObject()), Ref<RigidBody>(h.body)};
  }

  Impl& world;
  LayerMask layers;
  std::vector<Hit>* all;
  btVector3 from;
  btVector3 direction;
  float length = 0;
  // Means something only while `found` is true, and neither is touched when hits go to `all`.
  Hit best{};
  bool found = false;
};

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layers) {
  // Brings in colliders and bodies that joined or changed since the last step, before the trees
  // are searched.
  prepare();
  Impl::RayQuery query(*impl_, layers, nullptr);
  // `hit` is left untouched when nothing is found.
  if (!query.cast(origin, direction, maxDistance) || !query.found) return false;
  hit = Impl::RayQuery::hitOf(query.best);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 LayerMask layers) {
  prepare();
  std::vector<Impl::RayQuery::Hit> found;
  Impl::RayQuery query(*impl_, layers, &found);
  std::vector<RaycastHit> hits;
  if (!query.cast(origin, direction, maxDistance)) return hits;
  // Candidates arrive in tree order, not by distance.
  std::sort(found.begin(), found.end(),
            [](const Impl::RayQuery::Hit& a, const Impl::RayQuery::Hit& b) { return Impl::RayQuery::nearer(a, b); });
  hits.reserve(found.size());
  for (const Impl::RayQuery::Hit& h : found) hits.push_back(Impl::RayQuery::hitOf(h));
  return hits;
}

}  // namespace engine
