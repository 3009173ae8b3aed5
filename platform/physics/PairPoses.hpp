#pragma once

// Internal to platform/physics.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace platform::physics_detail {

// The two poses each pair of simple shapes stood in when its contact points were last worked
// out, kept by the pair's algorithm from one step to the next. A step reads what the step
// before kept and keeps its own; turn() at the end of the step makes those the ones to read, and
// forgets the pairs the step did not keep. Both sides are flat tables, so a look-up or a keep
// costs a multiply and a probe or two, and a step end costs a clear.
class PairPoses {
public:
    struct Poses {
        btTransform pose0, pose1;
    };

    // What the step before kept for the algorithm, or null.
    const Poses* previous(const btCollisionAlgorithm* algorithm) const;
    // Keeps this step's poses for the algorithm (the later keep wins).
    void keep(const btCollisionAlgorithm* algorithm, const btTransform& pose0,
              const btTransform& pose1);
    // The step is over: what it kept is what the next one reads.
    void turn();

private:
    class Table {
    public:
        const Poses* find(const btCollisionAlgorithm* key) const;
        void put(const btCollisionAlgorithm* key, const btTransform& pose0,
                 const btTransform& pose1);
        void clear();

    private:
        std::size_t slotOf(const btCollisionAlgorithm* key) const;
        void grow();

        std::vector<const btCollisionAlgorithm*> keys_; // by entry
        std::vector<Poses> poses_;                      // by entry
        std::vector<std::int32_t> slots_;               // entry + 1, or 0 for an empty slot
        unsigned bits_ = 0;
    };

    Table tables_[2];
    int reading_ = 0; // the step before's table; the other is this step's
};

} // namespace platform::physics_detail
