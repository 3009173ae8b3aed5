#include "platform/navigation/NavigationWorld.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavMeshCache.hpp"
#include "platform/navigation/RestingAgents.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace platform {

namespace {

// The crowd starts with room for this many agents and doubles when it fills up.
constexpr int kInitialCapacity = 256;
// Agents wider than the crowd was made for need a new crowd; start with room for giants.
constexpr float kMinCrowdRadius = 0.5f;
constexpr int kQueryNodes = 2048;
// Long frames are walked in steps no longer than this, so steering does not overshoot.
constexpr float kMaxStep = 0.05f;
// A destination that moved less than this slides the end of the current path along the
// surface instead of planning anew; fleeing people retarget every frame by a few centimetres.
constexpr float kRetargetDistance = 1.f;
// New path searches handed to the crowd per frame, beyond those of agents that stand still.
constexpr int kSearchesPerFrame = 96;
// A position written by game code less than this from the agent keeps the agent's path.
constexpr float kNudgeDistance = 0.5f;
constexpr float kSamePoint = 1e-4f;
// With no stopping distance, the agent counts as arrived this close to the end of its path.
constexpr float kEndReached = 0.01f;
// Near its goal, an agent that gained no ground for this long counts as arrived.
constexpr float kStallTime = 0.25f;
constexpr unsigned short kWalkableFlag = 1;
// Agents look this many radii around them for neighbours; the crowd sorts agents into square
// cells this many times the widest radius it was made for.
constexpr float kQueryRangeRadii = 5.f;
constexpr float kGridCellRadii = 3.f;
constexpr float kPi = 3.14159265358979f;

struct MeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

glm::vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

bool pending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float wrapDegrees(float a) {
    a = std::fmod(a + 180.f, 360.f);
    if (a < 0.f) {
        a += 360.f;
    }
    return a - 180.f;
}

// The level's ground: enabled solid colliders on the ground layers that stay where they are
// (no rigid body, or a kinematic one that only game code moves).
void gatherGround(int groundLayers, float agentHeight, std::vector<glm::vec3>& vertices,
                  std::vector<int>& indices) {
    const PhysicsWorld* physics = PhysicsWorld::current();
    if (!physics) {
        return;
    }
    std::vector<std::pair<std::size_t, std::size_t>> boxes; // their ranges in `indices`
    physics->forEachCollider([&](const Collider& c) {
        const unsigned layer = static_cast<unsigned>(c.gameObject().layer());
        if (c.isTrigger() || ((static_cast<unsigned>(groundLayers) >> layer) & 1u) == 0) {
            return;
        }
        if (const Rigidbody* body = c.attachedRigidbody(); body && !body->isKinematic()) {
            return;
        }
        const std::size_t first = indices.size();
        c.appendWorldTriangles(vertices, indices);
        if (c.kind() == ColliderKind::Box) {
            boxes.emplace_back(first, indices.size());
        }
    });
    if (boxes.empty()) {
        return;
    }
    // The underside of a box is as big as the floor on top of it and doubles the voxel work,
    // yet it matters only as a ceiling over somewhere to stand. Nothing fits under one that is
    // less than an agent's height above the lowest point of the level, so those go. Box faces
    // are wound to face out of the box.
    float lowest = INFINITY;
    for (const glm::vec3& v : vertices) {
        lowest = std::min(lowest, v.y);
    }
    std::vector<char> drop(indices.size() / 3, 0);
    for (const auto& [first, end] : boxes) {
        for (std::size_t t = first; t + 2 < end; t += 3) {
            const glm::vec3& a = vertices[static_cast<std::size_t>(indices[t])];
            const glm::vec3& b = vertices[static_cast<std::size_t>(indices[t + 1])];
            const glm::vec3& c = vertices[static_cast<std::size_t>(indices[t + 2])];
            const glm::vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            if (len > 0.f && n.y < -0.7f * len &&
                std::max({a.y, b.y, c.y}) < lowest + agentHeight) {
                drop[t / 3] = 1;
            }
        }
    }
    std::size_t kept = 0;
    for (std::size_t t = 0; t < drop.size(); ++t) {
        if (!drop[t]) {
            for (int k = 0; k < 3; ++k) {
                indices[kept * 3 + k] = indices[t * 3 + k];
            }
            ++kept;
        }
    }
    indices.resize(kept * 3);
}

} // namespace

struct NavigationWorld::Impl {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    int capacity = 0;
    float crowdRadius = 0.f;
    unsigned generation = 1; // changes with every mesh, so waiting agents try again
    int polygons = 0;
    float meshCenter[3] = {0.f, 0.f, 0.f};
    float meshHalf[3] = {0.f, 0.f, 0.f};
    float maxClimb = 0.4f;
    float climb = 0.f; // the greatest climb allowance of the mesh's tiles

    std::vector<NavMeshAgent*> agents;  // enabled agents, each knows its index here
    std::vector<NavMeshAgent*> slots;   // crowd slot -> agent
    std::deque<NavMeshAgent*> deferred; // agents waiting for their turn to search a path
    int searchBudget = kSearchesPerFrame;
    RestingAgents rest;
    bool restSettled = true;
    std::vector<RestingAgents::Entry> restEntries;

    Impl() {
        filter.setIncludeFlags(kWalkableFlag);
        filter.setExcludeFlags(0);
    }

    // Detour picks, among the polygons that reach into the box it is given, the first nearest
    // in a fixed order (nearest as it weighs distance: straight, or over a polygon only the
    // height beyond the climb allowance), and a smaller box reaches a subset of those polygons
    // in the same order. A polygon outside a box lies farther than the box's bound below, so a
    // point found in the box weighing less than that is the answer of every larger box too,
    // found at the cost of the few polygons near it.
    float decidingBound(const float* box) const {
        const float over = box[1] - climb;
        return over > 0.f
                   ? 0.99f *
                         std::min({box[0] * box[0], box[2] * box[2], box[1] * box[1], over * over})
                   : 0.f;
    }
    // The nearest point in `box` around `center`; `decided` tells whether it decides every
    // larger box too.
    bool nearestIn(const float* center, const float* box, dtPolyRef& ref, float* out,
                   bool& decided) const {
        ref = 0;
        bool over = false;
        decided = false;
        if (!dtStatusSucceed(query->findNearestPoly(center, box, &filter, &ref, out, &over)) ||
            !ref) {
            return false;
        }
        decided = weightAtMost(center, out, over) < decidingBound(box);
        return true;
    }
    // At least the weight Detour gives the point `at` of a polygon seen from `center`.
    static float weightAtMost(const float* center, const float* at, bool over) {
        float d[3];
        dtVsub(d, center, at);
        return over ? d[1] * d[1] : dtVlenSqr(d);
    }

    static constexpr float kCloseBox[3] = {0.5f, 1.5f, 0.5f};

    // The nearest mesh point in a growing box around `p`; `wide` keeps growing until the whole
    // mesh is covered, otherwise the search stays near (placing agents, teleports). `hint`, a
    // polygon near where `p` was last asked for, sizes a box around `p` just big enough to
    // hold its nearest point, which decides the search where that box fits in a round's.
    bool findNearest(const glm::vec3& p, bool wide, dtPolyRef& ref, float* out,
                     dtPolyRef hint = 0) const {
        if (!query) {
            return false;
        }
        const float center[3] = {p.x, p.y, p.z};
        float hinted[3] = {0.f, 0.f, 0.f};
        bool useHint = false;
        if (hint) {
            float at[3];
            bool over = false;
            if (dtStatusSucceed(query->closestPointOnPoly(hint, center, at, &over))) {
                const float reach = std::sqrt(weightAtMost(center, at, over)) * 1.01f + 0.05f;
                hinted[0] = hinted[2] = reach;
                hinted[1] = reach + climb + 0.05f;
                useHint = true;
            }
        }
        bool decided = false;
        if ((!useHint || hinted[0] <= kCloseBox[0]) &&
            nearestIn(center, kCloseBox, ref, out, decided) && decided) {
            return true;
        }
        float ext[3] = {2.f, 4.f, 2.f};
        const int rounds = wide ? 4 : 2;
        for (int i = 0; i < rounds; ++i) {
            // The first round whose box holds the hinted one: the rounds before found nothing,
            // so this round's answer is the search's.
            if (useHint && hinted[0] <= ext[0] && hinted[1] <= ext[1]) {
                useHint = false;
                if (nearestIn(center, hinted, ref, out, decided) && decided) {
                    return true;
                }
            }
            ref = 0;
            if (dtStatusSucceed(query->findNearestPoly(center, ext, &filter, &ref, out)) && ref) {
                return true;
            }
            for (float& e : ext) {
                e *= 4.f;
            }
        }
        if (!wide) {
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            ext[k] = std::fabs(center[k] - meshCenter[k]) + meshHalf[k] + 1.f;
        }
        ref = 0;
        return dtStatusSucceed(query->findNearestPoly(center, ext, &filter, &ref, out)) && ref;
    }

    // How the crowd should drive an agent this step: braking in time to stand at the
    // stopping distance, holding once there. Worked out from where the agent stands right
    // before the crowd moves it.
    struct Drive {
        float speed;
        bool avoid;
    };
    static Drive drive(const NavMeshAgent& a, const dtCrowdAgent* ag) {
        Drive d = steer(a, ag);
        // With no speed to spend, every velocity avoidance could choose is standing still.
        if (d.speed == 0.f) {
            d.avoid = false;
        }
        return d;
    }
    static Drive steer(const NavMeshAgent& a, const dtCrowdAgent* ag) {
        Drive d{std::max(a.speed, 0.f), a.avoidanceQuality > 0};
        if (a.isStopped || a.arrived_) {
            d.speed = 0.f;
            return d;
        }
        if (!ag || !a.hasDestination_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID ||
            ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            return d;
        }
        float length = 0.f;
        const float* from = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            length += dtVdist(from, &ag->cornerVerts[i * 3]);
            from = &ag->cornerVerts[i * 3];
        }
        const float left = std::max(length - std::max(a.stoppingDistance, 0.f), 0.f);
        // Half the acceleration, to leave room for steering around others on the way in.
        d.speed = std::min(d.speed, std::sqrt(std::max(a.acceleration, 0.f) * left));
        // The crowd itself slows agents in proportion to the distance left over the last two
        // radii, which alone makes them creep up to the goal for seconds; the cap above
        // already brakes, so undo that. Avoidance would sample its velocities around the
        // raised top speed and overshoot, so the last stretch goes without it (at walking
        // pace near the goal, pushing others aside is enough).
        const float slowRadius = 2.f * ag->params.radius;
        const float toEnd = std::sqrt(dtVdist2DSqr(ag->npos, from));
        if (toEnd < slowRadius) {
            d.speed *= slowRadius / std::max(toEnd, slowRadius * 0.1f);
            d.avoid = false;
        }
        return d;
    }

    dtCrowdAgentParams params(const NavMeshAgent& a) const {
        const Drive d = drive(a, crowd && a.slot_ >= 0 ? crowd->getAgent(a.slot_) : nullptr);
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof(p));
        p.radius = std::clamp(a.radius, 0.01f, crowdRadius);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.f);
        p.maxSpeed = d.speed;
        p.collisionQueryRange = p.radius * kQueryRangeRadii;
        p.pathOptimizationRange = p.radius * 30.f;
        p.separationWeight = 2.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                        DT_CROWD_OPTIMIZE_TOPO;
        if (d.avoid) {
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            p.obstacleAvoidanceType =
                static_cast<unsigned char>(std::clamp(a.avoidanceQuality, 1, 4) - 1);
        }
        p.queryFilterType = 0;
        return p;
    }

    void remember(NavMeshAgent& a, const dtCrowdAgentParams& p) {
        a.appliedSpeed_ = p.maxSpeed;
        a.appliedAcceleration_ = p.maxAcceleration;
        a.appliedRadius_ = a.radius;
        a.appliedHeight_ = p.height;
        a.appliedAvoidance_ =
            (p.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) ? a.avoidanceQuality : 0;
    }

    std::unique_ptr<dtCrowd, CrowdDeleter> makeCrowd(int maxAgents, float maxRadius) {
        std::unique_ptr<dtCrowd, CrowdDeleter> c(dtAllocCrowd());
        if (!c || !c->init(maxAgents, maxRadius, mesh.get())) {
            return nullptr;
        }
        // Avoidance qualities 1 to 4 (0 is none): more samples of candidate velocities.
        static const unsigned char kSampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int q = 0; q < 4; ++q) {
            dtObstacleAvoidanceParams oa = *c->getObstacleAvoidanceParams(q);
            oa.velBias = 0.5f;
            oa.adaptiveDivs = kSampling[q][0];
            oa.adaptiveRings = kSampling[q][1];
            oa.adaptiveDepth = kSampling[q][2];
            c->setObstacleAvoidanceParams(q, &oa);
        }
        dtQueryFilter* f = c->getEditableFilter(0);
        f->setIncludeFlags(kWalkableFlag);
        f->setExcludeFlags(0);
        return c;
    }

    // A new crowd (more room, or wider agents), taking every agent over in slot order with its
    // position, velocity and move request.
    bool rebuildCrowd(int maxAgents, float maxRadius) {
        auto fresh = makeCrowd(maxAgents, maxRadius);
        if (!fresh) {
            return false;
        }
        struct Carried {
            NavMeshAgent* agent;
            float pos[3], vel[3], targetPos[3];
            dtPolyRef targetRef;
            unsigned char targetState;
        };
        std::vector<Carried> carried;
        if (crowd) {
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (!slots[i]) {
                    continue;
                }
                const dtCrowdAgent* ag = crowd->getAgent(static_cast<int>(i));
                Carried c{slots[i], {}, {}, {}, ag->targetRef, ag->targetState};
                dtVcopy(c.pos, ag->npos);
                dtVcopy(c.vel, ag->vel);
                dtVcopy(c.targetPos, ag->targetPos);
                carried.push_back(c);
            }
        }
        crowd = std::move(fresh);
        capacity = maxAgents;
        crowdRadius = maxRadius;
        slots.assign(static_cast<std::size_t>(maxAgents), nullptr);
        rest.reset(maxAgents);
        for (const Carried& c : carried) {
            c.agent->slot_ = -1;
            const dtCrowdAgentParams p = params(*c.agent);
            const int slot = crowd->addAgent(c.pos, &p);
            c.agent->slot_ = slot;
            if (slot < 0) {
                c.agent->onMesh_ = false;
                continue;
            }
            slots[static_cast<std::size_t>(slot)] = c.agent;
            remember(*c.agent, p);
            dtCrowdAgent* ag = crowd->getEditableAgent(slot);
            dtVcopy(ag->vel, c.vel);
            if (c.targetRef &&
                (c.targetState == DT_CROWDAGENT_TARGET_VALID || pending(c.targetState))) {
                crowd->requestMoveTarget(slot, c.targetRef, c.targetPos);
            }
        }
        return true;
    }

    void write(NavMeshAgent& a, const float* pos) {
        GameObject& o = a.gameObject();
        const glm::vec3 p = toVec(pos);
        if (glm::distance(o.position(), p) > 1e-6f) {
            o.setPosition(p);
        }
        a.written_ = p;
        a.seenVersion_ = o.transformVersion();
    }

    // Puts a waiting agent into the crowd where its object stands.
    void place(NavMeshAgent& a) {
        a.placedGeneration_ = generation;
        GameObject& o = a.gameObject();
        a.seenVersion_ = o.transformVersion();
        if (!crowd) {
            return;
        }
        dtPolyRef ref = 0;
        float nearest[3];
        if (!findNearest(o.position(), false, ref, nearest)) {
            return; // off the mesh: tried again when the object is moved
        }
        if (a.radius > crowdRadius && !rebuildCrowd(capacity, a.radius)) {
            return;
        }
        dtCrowdAgentParams p = params(a);
        int slot = crowd->addAgent(nearest, &p);
        if (slot < 0) {
            if (!rebuildCrowd(capacity * 2, crowdRadius)) {
                return;
            }
            p = params(a);
            slot = crowd->addAgent(nearest, &p);
            if (slot < 0) {
                return;
            }
        }
        a.slot_ = slot;
        slots[static_cast<std::size_t>(slot)] = &a;
        rest.forget(slot);
        remember(a, p);
        a.onMesh_ = true;
        a.arrived_ = false;
        write(a, nearest);
        if (a.hasDestination_) {
            request(a, a.requested_);
        }
    }

    void unplace(NavMeshAgent& a) {
        if (a.deferred_ || !deferred.empty()) {
            std::erase(deferred, &a);
            a.deferred_ = false;
        }
        if (a.slot_ >= 0 && crowd) {
            rest.forget(a.slot_);
            crowd->removeAgent(a.slot_);
            slots[static_cast<std::size_t>(a.slot_)] = nullptr;
        }
        a.slot_ = -1;
        a.onMesh_ = false;
        a.velocity_ = glm::vec3(0.f);
        a.hasPath_ = false;
        a.pathPending_ = false;
        a.arrived_ = false;
    }

    // The mesh point nearest a destination, remembered per agent: the same point on the same
    // mesh gives the same answer.
    bool nearestDestination(NavMeshAgent& a, const glm::vec3& target, dtPolyRef& ref,
                            float* nearest) const {
        if (a.queriedGeneration_ != generation ||
            std::memcmp(&a.queried_, &target, sizeof target) != 0) {
            // What the last look-up found is near what this one will find.
            const dtPolyRef hint = a.queriedGeneration_ == generation && a.queriedFound_
                                       ? static_cast<dtPolyRef>(a.queriedRef_)
                                       : 0;
            a.queriedFound_ = findNearest(target, true, ref, nearest, hint);
            a.queried_ = target;
            a.queriedGeneration_ = generation;
            a.queriedRef_ = a.queriedFound_ ? ref : 0;
            a.queriedNearest_ = a.queriedFound_ ? toVec(nearest) : glm::vec3(0.f);
            return a.queriedFound_;
        }
        ref = static_cast<dtPolyRef>(a.queriedRef_);
        dtVcopy(nearest, &a.queriedNearest_.x);
        return a.queriedFound_;
    }

    // Sends a placed agent towards `target`.
    bool request(NavMeshAgent& a, const glm::vec3& target) {
        dtPolyRef ref = 0;
        float nearest[3];
        if (!nearestDestination(a, target, ref, nearest)) {
            return false;
        }
        a.destination_ = toVec(nearest);
        dtCrowdAgent* ag = crowd->getEditableAgent(a.slot_);
        if (a.arrived_ &&
            dtVdist(ag->npos, nearest) > a.holdDistance_ + std::max(0.05f, 0.1f * a.radius)) {
            a.arrived_ = false;
            a.stallTime_ = 0.f;
            a.bestRemaining_ = dtVdist(ag->npos, nearest);
        }
        const bool onPath =
            ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
        const float moved = onPath ? dtVdist(nearest, ag->corridor.getTarget()) : 0.f;
        if (onPath && moved < kSamePoint) {
            a.deferred_ = false;
            return true;
        }
        // Everything below changes what the crowd has of the agent.
        rest.wake(*crowd, a.slot_);
        if (onPath) {
            if (moved < kRetargetDistance &&
                ag->corridor.moveTargetPosition(nearest, query.get(), &filter) &&
                dtVdist2DSqr(ag->corridor.getTarget(), nearest) < 1e-6f) {
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
                ag->partial = false;
                a.deferred_ = false;
                return true;
            }
        }
        // A new search. An agent that has a way to go keeps following it while this frame's
        // searches are used up, and takes its turn in a later frame.
        const bool underway = ag->targetState == DT_CROWDAGENT_TARGET_VALID ||
                              ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                              ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
        if (underway && searchBudget <= 0) {
            if (!a.deferred_) {
                a.deferred_ = true;
                deferred.push_back(&a);
            }
            a.pathPending_ = true;
            return true;
        }
        if (ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING) {
            --searchBudget;
        }
        a.deferred_ = false;
        crowd->requestMoveTarget(a.slot_, ref, nearest);
        a.remaining_ = dtVdist(ag->npos, nearest);
        a.finalLeg_ = false;
        return true;
    }

    // Deferred searches, oldest first, as far as the new frame's budget goes.
    void runDeferred() {
        searchBudget = kSearchesPerFrame;
        while (!deferred.empty() && searchBudget > 0) {
            NavMeshAgent* a = deferred.front();
            deferred.pop_front();
            if (a->deferred_ && a->slot_ >= 0) {
                a->deferred_ = false;
                request(*a, a->requested_);
            }
        }
    }

    // Places a crowd agent at the mesh point nearest `p`, as a fresh start on its path.
    bool teleport(NavMeshAgent& a, const glm::vec3& p) {
        dtPolyRef ref = 0;
        float nearest[3];
        if (!findNearest(p, false, ref, nearest)) {
            return false;
        }
        rest.wake(*crowd, a.slot_);
        dtCrowdAgent* ag = crowd->getEditableAgent(a.slot_);
        crowd->resetMoveTarget(a.slot_);
        ag->corridor.reset(ref, nearest);
        ag->boundary.reset();
        ag->partial = false;
        ag->topologyOptTime = 0.f;
        ag->targetReplanTime = 0.f;
        ag->nneis = 0;
        ag->ncorners = 0;
        ag->desiredSpeed = 0.f;
        dtVset(ag->dvel, 0.f, 0.f, 0.f);
        dtVset(ag->nvel, 0.f, 0.f, 0.f);
        dtVset(ag->vel, 0.f, 0.f, 0.f);
        dtVset(ag->disp, 0.f, 0.f, 0.f);
        dtVcopy(ag->npos, nearest);
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        a.onMesh_ = true;
        a.arrived_ = false;
        a.velocity_ = glm::vec3(0.f);
        write(a, nearest);
        if (a.hasDestination_) {
            request(a, a.requested_);
        }
        return true;
    }

    // Game code moved the object of a placed agent.
    void follow(NavMeshAgent& a, const glm::vec3& p) {
        if (!finite(p)) {
            unplace(a);
            a.placedGeneration_ = generation;
            return;
        }
        rest.wake(*crowd, a.slot_);
        dtCrowdAgent* ag = crowd->getEditableAgent(a.slot_);
        const float target[3] = {p.x, p.y, p.z};
        if (ag->state == DT_CROWDAGENT_STATE_WALKING &&
            dtVdist2DSqr(target, ag->npos) <= kNudgeDistance * kNudgeDistance &&
            std::fabs(p.y - ag->npos[1]) <= maxClimb + kNudgeDistance &&
            ag->corridor.movePosition(target, query.get(), &filter) &&
            dtVdist2DSqr(ag->corridor.getPos(), target) < 1e-6f) {
            dtVcopy(ag->npos, ag->corridor.getPos());
            write(a, ag->npos);
            return;
        }
        if (!teleport(a, p)) {
            // Moved far from any walkable ground: it waits there until moved back.
            unplace(a);
            a.placedGeneration_ = generation;
            a.seenVersion_ = a.gameObject().transformVersion();
        }
    }

    void applyParams(NavMeshAgent& a) {
        if (a.radius > crowdRadius) {
            rebuildCrowd(capacity, a.radius);
            return; // the rebuilt crowd took the new parameters
        }
        const Drive d = drive(a, crowd->getAgent(a.slot_));
        if (d.speed == a.appliedSpeed_ && std::max(a.acceleration, 0.f) == a.appliedAcceleration_ &&
            a.radius == a.appliedRadius_ && std::max(a.height, 0.01f) == a.appliedHeight_ &&
            (d.avoid ? a.avoidanceQuality : 0) == a.appliedAvoidance_) {
            return;
        }
        rest.wake(*crowd, a.slot_);
        const dtCrowdAgentParams p = params(a);
        crowd->updateAgentParameters(a.slot_, &p);
        remember(a, p);
    }

    // Reads the crowd's result back into the agent.
    void readBack(NavMeshAgent& a, float dt) {
        const dtCrowdAgent* ag = crowd->getAgent(a.slot_);
        a.onMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
        a.velocity_ = toVec(ag->vel);
        a.pathPending_ = a.hasDestination_ && (pending(ag->targetState) || a.deferred_);
        a.hasPath_ = a.hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
        if (!a.hasDestination_) {
            a.remaining_ = 0.f;
            a.arrived_ = false;
            return;
        }
        if (!a.hasPath_) {
            a.remaining_ = dtVdist(ag->npos, &a.destination_.x);
            a.arrived_ = false;
            return;
        }
        // A partial path ends where the destination can be reached from here.
        if (!a.deferred_) {
            a.destination_ = toVec(ag->corridor.getTarget());
        }
        float length = 0.f;
        const float* from = ag->npos;
        bool toEnd = false;
        for (int i = 0; i < ag->ncorners; ++i) {
            const float* corner = &ag->cornerVerts[i * 3];
            length += dtVdist(from, corner);
            from = corner;
            toEnd = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
        }
        if (!toEnd) {
            length += dtVdist(from, ag->corridor.getTarget());
        }
        a.remaining_ = length;
        a.finalLeg_ = toEnd || ag->ncorners == 0;
        const float stop = std::max(a.stoppingDistance, kEndReached);
        // Some slack, so a nudge from a neighbour does not make it walk back and forth.
        const float slack = std::max(0.05f, 0.1f * a.radius);
        if (a.arrived_) {
            a.arrived_ = length <= a.holdDistance_ + slack;
            if (!a.arrived_) {
                a.bestRemaining_ = length;
                a.stallTime_ = 0.f;
            }
            return;
        }
        bool reached = length <= stop;
        // Walls keep an agent's centre a radius away from the edge of the mesh, and others
        // may stand on its goal: near the end, it is there once it stops gaining ground.
        if (!reached && length <= stop + 2.f * a.radius + 0.1f) {
            if (length < a.bestRemaining_ - 1e-3f || length > a.bestRemaining_ + slack) {
                a.bestRemaining_ = length;
                a.stallTime_ = 0.f;
            } else {
                a.stallTime_ += dt;
                reached = a.stallTime_ >= kStallTime;
            }
        } else {
            a.bestRemaining_ = length;
            a.stallTime_ = 0.f;
        }
        if (reached) {
            a.arrived_ = true;
            a.holdDistance_ = std::max(length, stop);
        }
    }

    // Which agents rest during this frame's steps: those settled since their last two steps,
    // as long as nobody can get near enough to push them.
    void chooseResting(float dt, int steps) {
        float widest = 0.f;
        bool any = rest.restingCount() > 0;
        for (const NavMeshAgent* a : agents) {
            if (a->slot_ >= 0) {
                widest = std::max(widest, std::clamp(a->radius, 0.01f, crowdRadius));
                any = any || rest.settled(a->slot_);
            }
        }
        if (!any) {
            return; // nobody rests, nor may start to
        }
        restEntries.clear();
        for (const NavMeshAgent* a : agents) {
            if (a->slot_ < 0) {
                continue;
            }
            RestingAgents::Entry e;
            e.slot = a->slot_;
            e.x = a->written_.x;
            e.z = a->written_.z;
            e.radius = std::clamp(a->radius, 0.01f, crowdRadius);
            e.range = e.radius * kQueryRangeRadii;
            // Walking: never faster than its top speed or the velocity it has. Pushed: each of
            // the crowd's four collision passes moves it by at most a share of the overlap.
            const float speed = std::max(glm::length(a->velocity_), a->appliedSpeed_);
            const float push = std::max(0.35f * (e.radius + widest), 0.01f * a->appliedSpeed_);
            e.reach = speed * dt + 4.f * static_cast<float>(steps) * push;
            e.candidate = rest.settled(a->slot_) && a->arrived_ && a->hasDestination_ &&
                          !a->deferred_ && a->appliedSpeed_ == 0.f;
            restEntries.push_back(e);
        }
        rest.choose(*crowd, restEntries, kGridCellRadii * crowdRadius);
    }

    void turn(NavMeshAgent& a, float dt) {
        const dtCrowdAgent* ag = crowd->getAgent(a.slot_);
        const float vx = ag->nvel[0], vz = ag->nvel[2];
        if (vx * vx + vz * vz < 0.05f * 0.05f) {
            return;
        }
        GameObject& o = a.gameObject();
        const glm::vec3 f = o.forward();
        const float current = std::atan2(f.x, f.z) * 180.f / kPi;
        const float wanted = std::atan2(vx, vz) * 180.f / kPi;
        const float delta = wrapDegrees(wanted - current);
        const float maxTurn = std::max(a.angularSpeed, 0.f) * dt;
        const float step = std::clamp(delta, -maxTurn, maxTurn);
        if (std::fabs(step) < 1e-4f) {
            return;
        }
        const float yaw = (current + step) * kPi / 180.f;
        o.setRotation(glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)));
    }
};

NavigationWorld::NavigationWorld(Settings settings)
    : settings_(settings), impl_(std::make_unique<Impl>()) {
    impl_->maxClimb = settings_.agentMaxClimb;
}

NavigationWorld::~NavigationWorld() {
    for (NavMeshAgent* a : impl_->agents) {
        a->world_ = nullptr;
        a->registryIndex_ = -1;
        a->slot_ = -1;
        a->onMesh_ = false;
    }
}

void NavigationWorld::setGeometrySource(GeometrySource source) {
    source_ = std::move(source);
}

bool NavigationWorld::hasMesh() const {
    return impl_->mesh != nullptr;
}

int NavigationWorld::polygonCount() const {
    return impl_->polygons;
}

int NavigationWorld::agentCount() const {
    return static_cast<int>(impl_->agents.size());
}

int NavigationWorld::crowdCapacity() const {
    return impl_->capacity;
}

void NavigationWorld::clear() {
    Impl& m = *impl_;
    for (NavMeshAgent* a : m.agents) {
        m.unplace(*a);
    }
    m.crowd.reset();
    m.query.reset();
    m.mesh.reset();
    m.capacity = 0;
    m.climb = 0.f;
    m.crowdRadius = 0.f;
    m.polygons = 0;
    m.slots.clear();
    m.deferred.clear();
    m.rest.reset(0);
    ++m.generation;
}

bool NavigationWorld::bake(const std::vector<glm::vec3>& vertices,
                           const std::vector<int>& indices) {
    clear();
    Impl& m = *impl_;
    NavMeshBaker::Result baked = NavMeshCache::bake(vertices, indices, settings_);
    if (baked.empty()) {
        return false;
    }
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    params.orig[0] = baked.origin.x;
    params.orig[1] = baked.origin.y;
    params.orig[2] = baked.origin.z;
    params.tileWidth = baked.tileSize;
    params.tileHeight = baked.tileSize;
    params.maxTiles = baked.tilesX * baked.tilesZ;
    params.maxPolys = static_cast<int>(dtNextPow2(static_cast<unsigned>(baked.maxTilePolygons)));
    // Polygon references are 32 bits: tile and polygon indices share 22 of them.
    const unsigned tileBits = dtIlog2(dtNextPow2(static_cast<unsigned>(params.maxTiles)));
    const unsigned polyBits = dtIlog2(static_cast<unsigned>(params.maxPolys));
    if (tileBits + polyBits > 22) {
        return false;
    }
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        return false;
    }
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    float climb = 0.f;
    for (const NavMeshBaker::Tile& t : baked.tiles) {
        auto* data = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
        if (!data) {
            return false;
        }
        std::memcpy(data, t.data.data(), t.data.size());
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA,
                                         0, nullptr))) {
            dtFree(data);
            return false;
        }
        dtMeshHeader header;
        std::memcpy(&header, t.data.data(), sizeof(header));
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], header.bmin[k]);
            hi[k] = std::max(hi[k], header.bmax[k]);
        }
        climb = std::max(climb, header.walkableClimb);
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        m.meshCenter[k] = 0.5f * (lo[k] + hi[k]);
        m.meshHalf[k] = 0.5f * (hi[k] - lo[k]);
    }
    m.polygons = baked.polygons;
    m.climb = climb;
    m.mesh = std::move(mesh);
    m.query = std::move(query);
    float radius = kMinCrowdRadius;
    for (NavMeshAgent* a : m.agents) {
        radius = std::max(radius, a->radius);
    }
    int capacity = kInitialCapacity;
    while (capacity < static_cast<int>(m.agents.size())) {
        capacity *= 2;
    }
    if (!m.rebuildCrowd(capacity, radius)) {
        clear();
        return false;
    }
    for (NavMeshAgent* a : m.agents) {
        m.place(*a);
    }
    return true;
}

bool NavigationWorld::rebake() {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    if (source_) {
        source_(vertices, indices);
    } else {
        gatherGround(groundLayers_, settings_.agentHeight, vertices, indices);
    }
    return bake(vertices, indices);
}

bool NavigationWorld::samplePosition(const glm::vec3& point, float maxDistance,
                                     glm::vec3& hit) const {
    if (!impl_->query || !(maxDistance >= 0.f)) {
        return false;
    }
    const float center[3] = {point.x, point.y, point.z};
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(center, ext, &impl_->filter, &ref, nearest)) ||
        !ref || dtVdist(center, nearest) > maxDistance) {
        return false;
    }
    hit = toVec(nearest);
    return true;
}

void NavigationWorld::sceneUnloading(Scene& /*scene*/) {
    clear();
}

void NavigationWorld::sceneLoaded(Scene& /*scene*/) {
    rebake();
}

void NavigationWorld::add(NavMeshAgent& agent) {
    Impl& m = *impl_;
    agent.world_ = this;
    agent.registryIndex_ = static_cast<int>(m.agents.size());
    m.agents.push_back(&agent);
    agent.slot_ = -1;
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    agent.queriedGeneration_ = 0; // what it looked up was on another world's mesh
    m.place(agent);
}

void NavigationWorld::remove(NavMeshAgent& agent) {
    Impl& m = *impl_;
    m.unplace(agent);
    const int i = agent.registryIndex_;
    if (i >= 0 && i < static_cast<int>(m.agents.size()) && m.agents[i] == &agent) {
        m.agents[i] = m.agents.back();
        m.agents[i]->registryIndex_ = i;
        m.agents.pop_back();
    }
    agent.registryIndex_ = -1;
    agent.world_ = nullptr;
    agent.hasDestination_ = false;
    agent.remaining_ = 0.f;
}

bool NavigationWorld::setDestination(NavMeshAgent& agent, const glm::vec3& target) {
    if (!finite(target)) {
        return false;
    }
    agent.hasDestination_ = true;
    agent.requested_ = target;
    if (agent.slot_ < 0) {
        agent.destination_ = target;
        agent.remaining_ = glm::distance(agent.gameObject().position(), target);
        return true; // sent on its way once it stands on a mesh
    }
    if (!impl_->request(agent, target)) {
        return false;
    }
    if (!agent.hasPath_) {
        agent.remaining_ = glm::distance(agent.written_, agent.destination_);
    }
    return true;
}

void NavigationWorld::resetPath(NavMeshAgent& agent) {
    agent.hasDestination_ = false;
    agent.hasPath_ = false;
    agent.pathPending_ = false;
    agent.arrived_ = false;
    agent.remaining_ = 0.f;
    agent.deferred_ = false;
    if (agent.slot_ >= 0) {
        impl_->rest.wake(*impl_->crowd, agent.slot_);
        impl_->crowd->resetMoveTarget(agent.slot_);
    }
}

bool NavigationWorld::warp(NavMeshAgent& agent, const glm::vec3& position) {
    if (!finite(position) || !impl_->crowd) {
        return false;
    }
    if (agent.slot_ < 0) {
        // Off the mesh: this is how it gets back on.
        GameObject& o = agent.gameObject();
        const glm::vec3 was = o.position();
        o.setPosition(position);
        impl_->place(agent);
        if (agent.slot_ < 0) {
            o.setPosition(was);
            agent.seenVersion_ = o.transformVersion();
            return false;
        }
        return true;
    }
    return impl_->teleport(agent, position);
}

void NavigationWorld::update(float deltaTime) {
    Impl& m = *impl_;
    if (!m.crowd) {
        return;
    }
    // Agents waiting for a mesh or moved back near one; and game code's own moves.
    for (std::size_t i = 0; i < m.agents.size(); ++i) {
        NavMeshAgent& a = *m.agents[i];
        GameObject& o = a.gameObject();
        if (a.slot_ < 0) {
            if (a.placedGeneration_ != m.generation || a.seenVersion_ != o.transformVersion()) {
                m.place(a);
            }
            continue;
        }
        if (a.seenVersion_ != o.transformVersion()) {
            a.seenVersion_ = o.transformVersion();
            const glm::vec3 p = o.position();
            if (glm::distance(p, a.written_) > kSamePoint) {
                m.follow(a, p);
            }
        }
    }
    for (NavMeshAgent* a : m.agents) {
        if (a->slot_ >= 0) {
            m.applyParams(*a);
        }
    }
    // A resting agent stays exactly as its last step left it, and so does what it shows.
    if (!(deltaTime > 0.f)) {
        for (NavMeshAgent* a : m.agents) {
            if (a->slot_ >= 0 && !m.rest.resting(a->slot_)) {
                m.readBack(*a, deltaTime);
            }
        }
        m.runDeferred();
        return;
    }
    const int steps = std::max(1, static_cast<int>(std::ceil(deltaTime / kMaxStep - 1e-4f)));
    const float step = deltaTime / static_cast<float>(steps);
    if (m.restSettled) {
        m.chooseResting(deltaTime, steps);
    }
    for (int s = 0; s < steps; ++s) {
        m.rest.step(*m.crowd, step);
        m.crowd->update(step, nullptr);
    }
    for (NavMeshAgent* a : m.agents) {
        if (a->slot_ < 0 || m.rest.resting(a->slot_)) {
            continue;
        }
        m.readBack(*a, deltaTime);
        if (a->updateRotation) {
            m.turn(*a, deltaTime);
        }
        const glm::vec3 before = a->written_;
        m.write(*a, m.crowd->getAgent(a->slot_)->npos);
        m.rest.observe(*m.crowd, a->slot_, &before.x,
                       a->arrived_ && a->hasDestination_ && !a->deferred_);
    }
    m.runDeferred();
}

void NavigationWorld::setRestSettledAgents(bool rest) {
    Impl& m = *impl_;
    m.restSettled = rest;
    if (!rest && m.crowd) {
        m.rest.wakeAll(*m.crowd);
    }
}

bool NavigationWorld::restsSettledAgents() const {
    return impl_->restSettled;
}

int NavigationWorld::restingAgentCount() const {
    return impl_->rest.restingCount();
}

} // namespace platform
