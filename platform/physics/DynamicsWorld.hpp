#pragma once

// Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform::physics_detail {

// Bullet's discrete world, less the work whose result the world throws away: a body frozen on
// every axis is put back where it stood once the step is over (WorldImpl::afterStep), so
// Bullet does not integrate it, and does not predict where it goes when its box is the same
// whichever way it faces. Nor does it predict the motion of bodies that have no continuous
// collision detection, only to find that they need no contacts ahead of their motion.
// Everything else (collisions, islands, the solve, sleep) is Bullet's own, so every body's
// pose, velocity and contacts come out of a step exactly as they would. Integration leaves out
// Bullet's optional bounce off contacts made ahead of motion: the world never turns it on.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's updateSingleAabb, with the box of a plain sphere (most of what moves: the
    // snake's body) worked out in line rather than through the shape's virtual calls: the
    // same sums in the same order, the same checks, the same broadphase call. Other shapes,
    // and a box too large to keep, take Bullet's own path.
    void updateBox(btCollisionObject* object);

protected:
    // Bullet's pass over the objects whose boxes may have moved, through updateBox.
    void updateAabbs() override;

    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    std::vector<btRigidBody*> moving_; // the bodies worked on by a pass of the step
};

} // namespace platform::physics_detail
