// Body building: a body's Bullet shape, mass, centre of mass, inertia and gravity from its solid colliders.
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Scale, then rotation, then position: centre (1, 0, 0) at scale 2, turned 90 degrees about z and
// placed at (0, 5, 0), ends at (0, 7, 0).
Vector3 centreOf(const ColliderRecord& r) {
  return r.placement.position + r.placement.rotation * Vector3::scale(r.collider->center(), r.placement.scale);
}

}  // namespace

void PhysicsWorld::Impl::build(BodyRecord& b) {
  b.needsBuild = false;
  RigidBody& body = *b.body;
  btRigidBody& rigid = b.rigid();
  // The body stays out of the world while its shape, mass and flags change, and goes back in at
  // the end under its new group.
  removeFromWorld(*b.proxy);
  // The placeholder comes first, so that the body never points at the compound freed on the next
  // line.
  rigid.setCollisionShape(&placeholder);
  b.compound.reset();

  const std::vector<Collider*>& members = b.proxy->colliders;
  const float mass = body.mass();
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5 when nothing is solid
  btCollisionShape* shape = &placeholder;
  // One unrotated collider needs no compound: the body frame's origin moves to its centre, so the
  // shape sits there without an offset. A rotated one needs a child transform.
  if (members.size() == 1 && recordOf(*members[0]).placement.rotation == Quaternion()) {
    ColliderRecord& r = recordOf(*members[0]);
    b.centerOfMass = centreOf(r);
    r.inBody.setIdentity();
    shape = r.shape.get();
    shape->calculateLocalInertia(mass, inertia);
  } else if (!members.empty()) {
    std::vector<float> volumes;
    float total = 0;
    Vector3 weighted;
    for (Collider* c : members) {
      const ColliderRecord& r = recordOf(*c);
      volumes.push_back(c->volume(r.placement.scale));
      // Weighting by volume treats the body as equally dense throughout. Volumes 1 and 3 at x = 0
      // and 4 put the centre at 3, and a mass of 8 splits into 2 and 6.
      weighted += centreOf(r) * volumes.back();
      total += volumes.back();
    }
    b.centerOfMass = total > 0 ? weighted / total : Vector3();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < members.size(); ++i) {
      ColliderRecord& r = recordOf(*members[i]);
      // Bullet turns a body about its origin, so the children shift until the centre of mass lies
      // there.
      r.inBody = shiftBy(-b.centerOfMass) * shapeFrame(r);
      b.compound->addChildShape(r.inBody, r.shape.get());
      const float share = total > 0 ? mass * volumes[i] / total : mass / static_cast<float>(members.size());
      btVector3 own;
      r.shape->calculateLocalInertia(share, own);
      const btMatrix3x3& turn = r.inBody.getBasis();
      const btVector3& d = r.inBody.getOrigin();
      // For d = (3, 0, 0) and a share of 2, the offset adds nothing about x and 18 about y and z.
      const btScalar d2 = d.length2();
      // The child's own inertia turned into the body frame, plus its offset from the centre of mass.
      tensor = tensor + turn.scaled(own) * turn.transpose() +
               btMatrix3x3(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                           -d.y() * d.x(), d2 - d.y() * d.y(), -d.y() * d.z(),  //
                           -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z()) *
                   share;
    }
    // Bullet takes just the three moments about the body's axes, so the diagonal is what it gets.
    inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    shape = b.compound.get();
  } else {
    b.centerOfMass = Vector3();
  }
  body.centerOfMass_ = b.centerOfMass;
  rigid.setCollisionShape(shape);

  const bool kinematic = body.isKinematic();
  const int dynamicFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) {
    // Mass before flags: setMassProps() with mass 0 marks the body static, and the next line
    // replaces that with kinematic.
    rigid.setMassProps(0, btVector3(0, 0, 0));
    rigid.setCollisionFlags((rigid.getCollisionFlags() & ~dynamicFlags) | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    rigid.setCollisionFlags(rigid.getCollisionFlags() & ~dynamicFlags);
    rigid.setMassProps(mass, inertia);
  }
  rigid.setAngularFactor(body.freezeRotation() ? 0 : 1);
  // A zero angular factor blocks new spin but does not stop spin the body already has.
  if (body.freezeRotation()) rigid.setAngularVelocity(btVector3(0, 0, 0));
  // Without this flag, adding the body to the world would overwrite its own gravity with the
  // world's.
  rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Must follow setMassProps(), since Bullet stores gravity as a force worked out from the mass.
  applyGravity(b);
  // Bullet's transform is that of the centre of mass, while position and rotation are the object's
  // own.
  rigid.setCenterOfMassTransform(frameOf(b.position, b.rotation) * shiftBy(b.centerOfMass));

  b.proxy->group = members.empty() ? 0 : kinematic ? kKinematicSolid : kDynamicSolid;
  addToWorld(*b.proxy);
  // Triggers add neither shape nor mass; they are placed on their own.
  for (Collider* c : b.triggers) positionOwn(recordOf(*c));
}

void PhysicsWorld::Impl::applyGravity(BodyRecord& b) {
  const RigidBody& body = *b.body;
  b.rigid().setGravity(body.useGravity() && !body.isKinematic() ? toBullet(gravity) : btVector3(0, 0, 0));
}

// Afterwards neither the body nor a compound refers to a collider's shape; build() makes the shape
// anew and puts the body back into the world.
void PhysicsWorld::Impl::detachShape(BodyRecord& b) {
  removeFromWorld(*b.proxy);
  b.rigid().setCollisionShape(&placeholder);
  b.compound.reset();
  b.needsBuild = true;
  pending = true;
}

}  // namespace engine
