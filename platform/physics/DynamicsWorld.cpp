#include "platform/physics/DynamicsWorld.hpp"

#include "platform/physics/BodyRecord.hpp"

#include <typeinfo>

namespace platform::physics_detail {

namespace {
const BodyRecord* recordOf(const btRigidBody& body) {
    const auto* wo = static_cast<const WorldObject*>(body.getUserPointer());
    return wo && wo->type == WorldObject::Type::Body ? static_cast<const BodyRecord*>(wo) : nullptr;
}

bool held(const btRigidBody& body) {
    const BodyRecord* r = recordOf(body);
    return r && r->held;
}
} // namespace

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) {
            continue;
        }
        // The predicted pose only widens the box Bullet gives the body before it looks for
        // pairs; a held body at rest is predicted where it stands, turned by rounding alone,
        // which leaves a round box as it is. Damping leaves a velocity of zero at zero.
        const BodyRecord* r = recordOf(*body);
        if (r && r->held && r->roundBox && body->getLinearVelocity().isZero() &&
            body->getAngularVelocity().isZero()) {
            continue;
        }
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    // Bullet predicts every awake body's motion here, and makes contacts ahead of it only for
    // a body with a motion threshold that the motion passes.
    moving_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getCcdSquareMotionThreshold() != btScalar(0)) {
            moving_.push_back(body);
        } else {
            body->setHitFraction(1.f);
        }
    }
    if (!moving_.empty()) {
        createPredictiveContactsInternal(moving_.data(), static_cast<int>(moving_.size()),
                                         timeStep);
    }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    moving_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!held(*body)) {
            moving_.push_back(body);
            continue;
        }
        // What Bullet's integration leaves that the write-back does not put back.
        body->setHitFraction(1.f);
        if (body->isActive() && !body->isStaticOrKinematicObject()) {
            body->setInterpolationLinearVelocity(body->getLinearVelocity());
            body->setInterpolationAngularVelocity(body->getAngularVelocity());
        }
    }
    if (!moving_.empty()) {
        integrateTransformsInternal(moving_.data(), static_cast<int>(moving_.size()), timeStep);
    }
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (m_forceUpdateAllAabbs || object->isActive()) {
            updateBox(object);
        }
    }
}

void DynamicsWorld::updateBox(btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        typeid(*shape) != typeid(btSphereShape)) {
        updateSingleAabb(object);
        return;
    }
    // btSphereShape::getAabb: the centre less and plus the margin, which is the radius.
    const btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
    const btVector3 extent(radius, radius, radius);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    const btVector3& centre = object->getWorldTransform().getOrigin();
    btVector3 lo = centre - extent;
    btVector3 hi = centre + extent;
    lo -= threshold;
    hi += threshold;
    if (getDispatchInfo().m_useContinuous &&
        object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !object->isStaticOrKinematicObject()) {
        const btVector3& from = object->getInterpolationWorldTransform().getOrigin();
        btVector3 lo2 = from - extent;
        btVector3 hi2 = from + extent;
        lo2 -= threshold;
        hi2 += threshold;
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    if (object->isStaticObject() || (hi - lo).length2() < btScalar(1e12)) {
        getBroadphase()->setAabb(object->getBroadphaseHandle(), lo, hi, getDispatcher());
    } else {
        updateSingleAabb(object); // Bullet takes the object out of the simulation and says so
    }
}

} // namespace platform::physics_detail
