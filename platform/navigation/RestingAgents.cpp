#include "platform/navigation/RestingAgents.hpp"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The crowd straightens the path of one agent per step, among those that waited this long.
constexpr float kTopologyWait = 0.5f;
// Slack on every distance that decides whether an agent may rest.
constexpr float kMargin = 0.01f;
// A square's half side times this is the radius of a circle around it.
constexpr float kSquareToCircle = 1.4143f;

} // namespace

void RestingAgents::reset(int capacity) {
    slots_.assign(static_cast<std::size_t>(std::max(capacity, 0)), Slot{});
    resting_ = 0;
}

void RestingAgents::forget(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
        return;
    }
    Slot& r = slots_[static_cast<std::size_t>(slot)];
    if (r.resting) {
        --resting_;
    }
    r = Slot{};
}

void RestingAgents::rise(dtCrowd& crowd, int slot) {
    Slot& r = slots_[static_cast<std::size_t>(slot)];
    if (!r.resting) {
        return;
    }
    dtCrowdAgent* ag = crowd.getEditableAgent(slot);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->topologyOptTime = r.topology;
    ag->targetReplanTime = r.replan;
    r.resting = false;
    --resting_;
}

void RestingAgents::wake(dtCrowd& crowd, int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
        return;
    }
    rise(crowd, slot);
    Slot& r = slots_[static_cast<std::size_t>(slot)];
    r.still = false;
    r.steady = false;
}

void RestingAgents::wakeAll(dtCrowd& crowd) {
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        wake(crowd, static_cast<int>(s));
    }
}

void RestingAgents::rest(dtCrowd& crowd, int slot) {
    Slot& r = slots_[static_cast<std::size_t>(slot)];
    dtCrowdAgent* ag = crowd.getEditableAgent(slot);
    r.topology = ag->topologyOptTime;
    r.replan = ag->targetReplanTime;
    // Any state but walking makes the crowd pass the agent by in every stage of its step,
    // while it still finds it as a neighbour where it stands.
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    r.resting = true;
    ++resting_;
}

void RestingAgents::observe(dtCrowd& crowd, int slot, const float* before, bool holding) {
    Slot& r = slots_[static_cast<std::size_t>(slot)];
    const dtCrowdAgent* ag = crowd.getAgent(slot);
    const dtPolyRef poly = ag->corridor.getFirstPoly();
    // Standing on its goal with nowhere to go: no corners to steer to (so nothing to shortcut),
    // a path of its own polygon only (nothing to straighten), no speed and no velocity left,
    // and not moved by the step.
    const bool still = holding && ag->state == DT_CROWDAGENT_STATE_WALKING &&
                       ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners == 0 &&
                       ag->params.maxSpeed == 0.f && ag->vel[0] == 0.f && ag->vel[1] == 0.f &&
                       ag->vel[2] == 0.f && ag->corridor.getPathCount() == 1 &&
                       poly == ag->targetRef &&
                       std::memcmp(ag->npos, before, 3 * sizeof(float)) == 0;
    r.steady = still && r.still && r.poly == poly;
    r.still = still;
    r.poly = poly;
}

void RestingAgents::bin(const std::vector<Entry>& entries) {
    const std::size_t n = entries.size();
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    float radius = 0.f, reach = 0.f;
    for (const Entry& e : entries) {
        minX = std::min(minX, e.x);
        maxX = std::max(maxX, e.x);
        minZ = std::min(minZ, e.z);
        maxZ = std::max(maxZ, e.z);
        radius = std::max(radius, e.radius);
        reach = std::max(reach, e.reach);
    }
    // Two agents that can touch lie in the same cell or in neighbouring ones.
    float cell = 2.f * radius + reach + 2.f * kMargin;
    const double most = 4.0 * static_cast<double>(n) + 64.0;
    while (std::floor((maxX - minX) / cell + 1.f) * std::floor((maxZ - minZ) / cell + 1.f) > most) {
        cell *= 2.f;
    }
    minX_ = minX;
    minZ_ = minZ;
    cell_ = cell;
    cellsX_ = static_cast<int>((maxX - minX) / cell) + 1;
    cellsZ_ = static_cast<int>((maxZ - minZ) / cell) + 1;
    const std::size_t cells = static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsZ_);
    cellOf_.resize(n);
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int cx = std::clamp(static_cast<int>((entries[i].x - minX) / cell), 0, cellsX_ - 1);
        const int cz = std::clamp(static_cast<int>((entries[i].z - minZ) / cell), 0, cellsZ_ - 1);
        cellOf_[i] = cz * cellsX_ + cx;
        ++cellStart_[static_cast<std::size_t>(cellOf_[i]) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) {
        cellStart_[c + 1] += cellStart_[c];
    }
    byCell_.resize(n);
    next_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        byCell_[static_cast<std::size_t>(next_[static_cast<std::size_t>(cellOf_[i])]++)] =
            static_cast<int>(i);
    }
}

bool RestingAgents::within(const Entry& a, const Entry& b, float reach) {
    const float limit = a.radius + b.radius + reach + kMargin;
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz <= limit * limit;
}

// Nobody can come within pushing distance of entry `i` (a candidate): those that may rest
// stay where they are, every other agent gets no farther than its reach. Those it stands
// shoulder to shoulder with rest with it, and only in calm.
bool RestingAgents::clear(const std::vector<Entry>& entries, std::size_t i) const {
    bool clear = true;
    bool touching = false;
    forNeighbours(i, [&](std::size_t j) {
        if (inSet_[j]) {
            touching = touching || within(entries[i], entries[j], 0.f);
        } else {
            clear = clear && !within(entries[i], entries[j], entries[j].reach);
        }
    });
    return clear && (!touching || calm_[i]);
}

void RestingAgents::choose(dtCrowd& crowd, const std::vector<Entry>& entries, float gridCell) {
    const std::size_t n = entries.size();
    bool any = false;
    for (const Entry& e : entries) {
        if (!std::isfinite(e.x) || !std::isfinite(e.z) || !std::isfinite(e.reach)) {
            wakeAll(crowd);
            return;
        }
        any = any || e.candidate;
    }
    if (n == 0 || (!any && resting_ == 0)) {
        return;
    }
    bin(entries);
    inSet_.assign(n, 0);
    queued_.assign(n, 0);
    work_.clear();
    const auto enqueue = [this](std::size_t i) {
        if (inSet_[i] && !queued_[i]) {
            queued_[i] = 1;
            work_.push_back(static_cast<int>(i));
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        inSet_[i] = entries[i].candidate ? 1 : 0;
    }
    // Calm around a candidate: no agent that is not one could be among the neighbours the
    // crowd finds for it, during this frame's steps. The crowd takes as neighbours the agents
    // that share one of its cells with the square it looks in.
    calm_.assign(inSet_.begin(), inSet_.end());
    float range = 0.f, radius = 0.f;
    for (const Entry& e : entries) {
        range = std::max(range, e.range);
        radius = std::max(radius, e.radius);
    }
    const auto seen = [gridCell](const Entry& a, const Entry& b) {
        return kSquareToCircle * (a.range + b.radius + gridCell) + b.reach + kMargin;
    };
    for (std::size_t j = 0; j < n; ++j) {
        if (entries[j].candidate) {
            continue;
        }
        const float widest = kSquareToCircle * (range + radius + gridCell) + entries[j].reach;
        const int rings = static_cast<int>(std::ceil(widest / cell_)) + 1;
        forNeighbours(
            j,
            [&](std::size_t k) {
                if (calm_[k]) {
                    const float dx = entries[k].x - entries[j].x;
                    const float dz = entries[k].z - entries[j].z;
                    const float limit = seen(entries[k], entries[j]);
                    calm_[k] = dx * dx + dz * dz > limit * limit ? 1 : 0;
                }
            },
            rings);
    }
    // Calm in the last frame as well: the last step saw the same neighbours in the same places.
    for (std::size_t i = 0; i < n; ++i) {
        Slot& r = slots_[static_cast<std::size_t>(entries[i].slot)];
        const bool calmNow = calm_[i] != 0;
        calm_[i] = calmNow && r.calm ? 1 : 0;
        r.calm = calmNow;
    }
    // Those that rested in the last frame were clear of one another then and have not moved
    // since: only new candidates, and those within reach of an agent that may move, need a
    // look. The outcome is the same as looking at every candidate.
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries[i].candidate) {
            forNeighbours(i, [&](std::size_t j) {
                if (inSet_[j] && within(entries[j], entries[i], entries[i].reach)) {
                    enqueue(j);
                }
            });
        } else if (!resting(entries[i].slot) || !calm_[i]) {
            enqueue(i);
        }
    }
    // Whoever may not rest can push the candidates around it, which have to be looked at again.
    for (std::size_t w = 0; w < work_.size(); ++w) {
        const std::size_t i = static_cast<std::size_t>(work_[w]);
        queued_[i] = 0;
        if (!inSet_[i] || clear(entries, i)) {
            continue;
        }
        inSet_[i] = 0;
        forNeighbours(i, enqueue);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int slot = entries[i].slot;
        if (inSet_[i]) {
            if (!resting(slot)) {
                rest(crowd, slot);
            }
        } else {
            // Someone may come near: it takes its steps again, still settled as it was.
            rise(crowd, slot);
        }
    }
}

void RestingAgents::step(dtCrowd& crowd, float dt) {
    if (resting_ == 0) {
        return;
    }
    // The agent whose path the crowd straightens in this step: the first, in slot order, of
    // those that waited longest, once they waited long enough. Resting agents count with the
    // timers kept here.
    const int count = std::min(crowd.getAgentCount(), static_cast<int>(slots_.size()));
    int turn = -1;
    float longest = 0.f;
    for (int s = 0; s < count; ++s) {
        const Slot& r = slots_[static_cast<std::size_t>(s)];
        float waited = 0.f;
        if (r.resting) {
            waited = r.topology + dt;
        } else {
            const dtCrowdAgent* ag = crowd.getAgent(s);
            if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING ||
                ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
                ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY ||
                (ag->params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) == 0) {
                continue;
            }
            waited = ag->topologyOptTime + dt;
        }
        if (waited >= kTopologyWait && (turn < 0 || waited > longest)) {
            turn = s;
            longest = waited;
        }
    }
    if (turn >= 0 && slots_[static_cast<std::size_t>(turn)].resting) {
        // Its turn: the crowd straightens its path (a path of one polygon stays as it is) and
        // starts its wait anew; nobody else is served in this step.
        rise(crowd, turn);
    }
    for (Slot& r : slots_) {
        if (r.resting) {
            r.topology += dt;
            r.replan += dt;
        }
    }
}

} // namespace platform
