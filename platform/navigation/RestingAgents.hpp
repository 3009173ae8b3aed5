#pragma once

#include <DetourNavMesh.h>

#include <algorithm>
#include <cstddef>
#include <vector>

class dtCrowd;

namespace platform {

// The agents of a crowd that stand exactly still, with nobody near enough to push them, left
// out of the crowd's per-step work while they do.
//
// The crowd steps every agent: its path is checked, its neighbours and the walls near it looked
// up, its corners found, its velocity planned, its collisions resolved and its position moved
// along the mesh. For an agent that has arrived, stands exactly where the last two steps left
// it and has nobody within pushing distance, all of that gives back exactly what it had; only
// two timers of the crowd move on. Such an agent rests: the crowd skips it (it keeps it as an
// obstacle for the others, at the same place in its order) and this keeps its timers running
// as the crowd would. The crowd also straightens, each step, the path of the agent that has
// waited longest for it; when that would be a resting agent, it is woken for that step, so that
// no other agent is served in its place.
//
// Agents standing shoulder to shoulder push each other by amounts too small to move them. They
// rest together or not at all, and only while no agent that may move has been near enough, in
// this frame and the last, to be among the neighbours the crowd looks at for any of them: each
// step would then see the same neighbours in the same places as the last, and leave them as
// they are.
//
// Whatever changes an agent (a new destination, new parameters, a move by game code) wakes it
// first; it rests again once it has been seen standing still for two steps.
class RestingAgents {
public:
    // One agent of the crowd, as it stands before a frame's steps.
    struct Entry {
        int slot = -1;
        float x = 0.f, z = 0.f; // its position on the ground plane, as the crowd has it
        float radius = 0.f;     // as the crowd has it
        float range = 0.f;      // how far around it the crowd looks for neighbours
        // How far it can get during the frame's steps, by walking and by being pushed, when it
        // does not rest.
        float reach = 0.f;
        bool candidate = false; // settled and untouched since: it rests unless someone is near
    };

    // Forgets every agent: a crowd with room for `capacity` agents, none resting.
    void reset(int capacity);
    // A slot freed or filled anew.
    void forget(int slot);
    // Called before anything changes the agent in `slot`; it has to be seen still again.
    void wake(dtCrowd& crowd, int slot);
    void wakeAll(dtCrowd& crowd);

    // After the crowd's steps of a frame, for an agent that did not rest: whether it is settled,
    // given where it stood before the steps and whether it holds its place (it has arrived and
    // waits for nothing).
    void observe(dtCrowd& crowd, int slot, const float* before, bool holding);
    bool settled(int slot) const { return slots_[static_cast<std::size_t>(slot)].steady; }
    bool resting(int slot) const { return slots_[static_cast<std::size_t>(slot)].resting; }
    int restingCount() const { return resting_; }

    // Before a frame's steps: every candidate rests unless another agent could come within
    // pushing distance during the steps; every other agent is woken. `entries` holds every
    // agent of the crowd; `gridCell` is the side of the cells the crowd sorts agents into to
    // find neighbours.
    void choose(dtCrowd& crowd, const std::vector<Entry>& entries, float gridCell);
    // Before each step of the crowd: the resting agents' share of what the step does.
    void step(dtCrowd& crowd, float dt);

private:
    struct Slot {
        float topology = 0.f; // the crowd's timers, kept here while the agent rests
        float replan = 0.f;
        dtPolyRef poly = 0; // the polygon it stood on at the last step it was seen
        bool resting = false;
        bool still = false;  // the last step it was seen in left it standing still
        bool steady = false; // and so did the one before, on the same polygon
        bool calm = false;   // no agent that may move could be among its neighbours last frame
    };

    void rest(dtCrowd& crowd, int slot);
    // Back into the crowd's steps, still settled.
    void rise(dtCrowd& crowd, int slot);
    // Sorts `entries` by cell of a grid fine enough that whoever can push an agent is in its
    // cell or one of the eight around it.
    void bin(const std::vector<Entry>& entries);
    bool clear(const std::vector<Entry>& entries, std::size_t i) const;
    // Whether `b`, getting no farther than `reach`, can touch `a`.
    static bool within(const Entry& a, const Entry& b, float reach);
    // Calls `f` with every other entry in the cell of entry `i` and in the `rings` of cells
    // around it (one ring holds every agent that can touch it).
    template <class F> void forNeighbours(std::size_t i, F&& f, int rings = 1) const {
        const int cx = cellOf_[i] % cellsX_;
        const int cz = cellOf_[i] / cellsX_;
        for (int z = std::max(cz - rings, 0); z <= std::min(cz + rings, cellsZ_ - 1); ++z) {
            for (int x = std::max(cx - rings, 0); x <= std::min(cx + rings, cellsX_ - 1); ++x) {
                const std::size_t c = static_cast<std::size_t>(z * cellsX_ + x);
                for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                    const std::size_t j =
                        static_cast<std::size_t>(byCell_[static_cast<std::size_t>(k)]);
                    if (j != i) {
                        f(j);
                    }
                }
            }
        }
    }

    std::vector<Slot> slots_;
    int resting_ = 0;

    // Scratch of choose(), kept to save allocations.
    std::vector<int> cellOf_;    // entry -> cell
    std::vector<int> cellStart_; // cell -> first of its entries in byCell_
    std::vector<int> byCell_;    // entries, cell after cell
    std::vector<int> next_;
    std::vector<char> inSet_; // entry: a candidate still allowed to rest
    std::vector<char> calm_;  // entry: no agent that may move could be among its neighbours
    std::vector<char> queued_;
    std::vector<int> work_;
    float minX_ = 0.f, minZ_ = 0.f, cell_ = 1.f;
    int cellsX_ = 1, cellsZ_ = 1;
};

} // namespace platform
