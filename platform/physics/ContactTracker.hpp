#pragma once

// Internal to platform/physics.

#include "platform/core/Collision.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <LinearMath/btVector3.h>

#include <compare>
#include <cstdint>
#include <vector>

namespace platform::physics_detail {

class WorldImpl;
struct ColliderEntry;

// Remembers which collider pairs touch, and turns the pairs that began touching in a step
// into trigger and collision entries.
class ContactTracker {
public:
    // After a step: compares what touches now with what touched before.
    void scan(WorldImpl& world);
    // Sends the entries the last scan found, in pair order (lower registration sequence
    // first). Safe against callbacks that remove, hide or spawn objects.
    void dispatch();
    // A collider was switched off: its pairs are forgotten, so it enters again when back.
    void forget(std::uint64_t seq);
    void clear();

private:
    struct PairKey {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Side {
        Ref<GameObject> object; // the collider's object
        Ref<GameObject> body;   // the object of the body it belongs to, when that is another
        glm::vec3 velocity{0.f};
    };
    struct Pending {
        bool trigger = false;
        Side a, b;
        glm::vec3 point{0.f};
        glm::vec3 normalTowardA{0.f, 1.f, 0.f};
    };

    // A pair's deepest point among those of one manifold, as a scan finds them.
    // A contact point of a collider pair, still in its manifold: where it lies and which way
    // it faces are only worked out for the pairs that begin touching.
    struct Candidate {
        ColliderEntry* a = nullptr; // lower sequence
        ColliderEntry* b = nullptr;
        float deepest = 0.f;
        const btManifoldPoint* point = nullptr;
        bool swapped = false; // a is the manifold's body 1
    };

    // Where a candidate goes in pair order: its pair's two sequences and its place in the scan.
    struct SortKey {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::size_t index = 0;
    };

    static void send(const Pending& p, const Side& self, const Side& other, bool selfIsA);

    std::vector<PairKey> touching_; // sorted
    std::vector<Pending> pending_;
    // A scan's working lists, kept so that steps do not allocate them anew.
    std::vector<Candidate> found_;
    std::vector<SortKey> order_;
    std::vector<PairKey> now_;
};

} // namespace platform::physics_detail
