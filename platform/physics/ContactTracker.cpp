// Turns Bullet's contact points into trigger and collision entries: once per collider pair,
// in the step in which the pair begins touching, in an order that does not depend on Bullet.
//
// - A pair that touched after the last step and still touches gets no new entry: it stays
//   touching while Bullet keeps any point for it, so resting contacts do not flicker. A
//   collider switched off is forgotten and enters anew when it is back.
// - However many manifolds and points name a pair, it makes one entry, carried by its deepest
//   point (position and normal).
// - Entries go out by pair, ordered by the registration sequence of the pair's lower collider,
//   then of its higher one; within a pair the lower side hears first. Each side reaches the
//   collider's own object, then, when the collider belongs to a rigid body on another object,
//   that body's object.
// - Everything is gathered before anything is sent, and the sides are held by Ref, so a
//   callback that removes, hides or spawns objects cannot break the list; an object removed or
//   hidden by an earlier callback of the same step gets no further entries.

#include "platform/physics/ContactTracker.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/WorldImpl.hpp"

#include <algorithm>

namespace platform::physics_detail {

namespace {
// Solid pairs touch as soon as Bullet keeps a contact point for them: it makes points a
// little before the surfaces meet and stops the bodies on them, so that step is the impact
// (and carries the impact speed). A trigger pair touches once the shapes overlap. Either
// stays touching while any point is kept, which keeps resting contacts from flickering.
constexpr float kTriggerEnterDistance = 0.001f;

glm::vec3 velocityOf(const ColliderEntry& e) {
    return e.owner ? toGlm(e.owner->stepVelocity) : glm::vec3(0.f);
}
} // namespace

void ContactTracker::scan(WorldImpl& world) {
    pending_.clear();
    std::vector<Candidate>& found = found_;
    found.clear();
    btDispatcher* dispatcher = world.dynamics().getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderEntry* c0 = WorldImpl::colliderOf(m->getBody0(), p.m_index0);
            ColliderEntry* c1 = WorldImpl::colliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            const bool swap = c1->seq < c0->seq;
            Candidate c;
            c.a = swap ? c1 : c0;
            c.b = swap ? c0 : c1;
            c.deepest = p.getDistance();
            c.point = &p;
            c.swapped = swap;
            if (!found.empty() && found.back().a == c.a && found.back().b == c.b) {
                if (c.deepest < found.back().deepest) {
                    found.back() = c;
                }
            } else {
                found.push_back(c);
            }
        }
    }
    // By pair, and within a pair in the order Bullet gave them (the position in the list
    // breaks ties). The sort moves small keys that carry the two sequences, so it neither
    // moves whole candidates nor looks into the colliders for every compare.
    std::vector<SortKey>& order = order_;
    order.clear();
    order.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        order.push_back({found[i].a->seq, found[i].b->seq, i});
    }
    std::sort(order.begin(), order.end(), [](const SortKey& x, const SortKey& y) {
        if (x.a != y.a) {
            return x.a < y.a;
        }
        return x.b != y.b ? x.b < y.b : x.index < y.index;
    });

    std::vector<PairKey>& now = now_;
    now.clear();
    now.reserve(found.size());
    for (std::size_t i = 0; i < order.size();) {
        // Several manifolds (or points) can name one collider pair; keep the deepest point.
        Candidate best = found[order[i].index];
        std::size_t j = i + 1;
        for (; j < order.size() && order[j].a == order[i].a && order[j].b == order[i].b; ++j) {
            const Candidate& c = found[order[j].index];
            if (c.deepest < best.deepest) {
                best = c;
            }
        }
        i = j;
        if (!world.entryAllows(*best.a, *best.b)) {
            continue;
        }
        PairKey key{best.a->seq, best.b->seq};
        const bool was = std::binary_search(touching_.begin(), touching_.end(), key);
        const bool trigger = best.a->trigger || best.b->trigger;
        if (!was && trigger && best.deepest > kTriggerEnterDistance) {
            continue;
        }
        now.push_back(key);
        if (was) {
            continue;
        }
        Pending p;
        p.trigger = trigger;
        auto side = [](const ColliderEntry& e) {
            Side s;
            s.object = e.object;
            if (e.owner && e.owner->object != e.object) {
                s.body = e.owner->object;
            }
            s.velocity = velocityOf(e);
            return s;
        };
        p.a = side(*best.a);
        p.b = side(*best.b);
        const btManifoldPoint& point = *best.point;
        p.point = toGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        p.normalTowardA = toGlm(best.swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
        pending_.push_back(std::move(p));
    }
    touching_.swap(now);
}

void ContactTracker::dispatch() {
    std::vector<Pending> list;
    list.swap(pending_);
    for (const Pending& p : list) {
        send(p, p.a, p.b, true);
        send(p, p.b, p.a, false);
    }
}

void ContactTracker::send(const Pending& p, const Side& self, const Side& other, bool selfIsA) {
    for (const Ref<GameObject>* ref : {&self.object, &self.body}) {
        GameObject* target = ref->get();
        GameObject* otherObject = other.object.get();
        if (!target || !otherObject) {
            continue;
        }
        // Removed or hidden by an earlier callback of this step: no more entries.
        if (target->isDestroyed() || !target->activeInHierarchy()) {
            continue;
        }
        Engine& engine = target->scene().engine();
        if (p.trigger) {
            engine.sendTriggerEnter(*target, *otherObject);
        } else {
            Collision c;
            c.gameObject = otherObject;
            c.point = p.point;
            c.normal = selfIsA ? p.normalTowardA : -p.normalTowardA;
            c.relativeVelocity = self.velocity - other.velocity;
            engine.sendCollisionEnter(*target, c);
        }
    }
}

void ContactTracker::forget(std::uint64_t seq) {
    std::erase_if(touching_, [seq](const PairKey& k) { return k.lo == seq || k.hi == seq; });
}

void ContactTracker::clear() {
    touching_.clear();
    pending_.clear();
}

} // namespace platform::physics_detail
