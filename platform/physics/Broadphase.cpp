#include "platform/physics/Broadphase.hpp"

#include <immintrin.h>

namespace platform::physics_detail {

namespace {

// A proxy's place in the list of its stage (Bullet keeps one list per stage, newest first).
void unlink(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) {
        item->links[0]->links[1] = item->links[1];
    } else {
        list = item->links[1];
    }
    if (item->links[1]) {
        item->links[1]->links[0] = item->links[0];
    }
}

void pushFront(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) {
        list->links[0] = item;
    }
    list = item;
}

// Whether two boxes overlap: on each of x, y and z, a's minimum is at most b's maximum and a's
// maximum at least b's minimum. That is what Bullet's scalar test asks, NaN included (an
// unordered compare fails either way); the fourth lane is padding.
bool overlaps(__m128 aMin, __m128 aMax, __m128 bMin, __m128 bMax) {
    const __m128 both = _mm_and_ps(_mm_cmple_ps(aMin, bMax), _mm_cmpge_ps(aMax, bMin));
    return (_mm_movemask_ps(both) & 7) == 7;
}

__m128 load(const btVector3& v) {
    return _mm_load_ps(v.m_floats);
}

} // namespace

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                         const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
    // Step for step what btDbvtBroadphase::setAabb does, less its two tree look-ups.
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool docollide = false;
    if (proxy->stage == STAGECOUNT) {
        // From the fixed set back into the dynamic one.
        m_sets[FIXED_SET].remove(proxy->leaf);
        proxy->leaf = m_sets[DYNAMIC_SET].insert(aabb, proxy);
        docollide = true;
    } else {
        ++m_updates_call;
        const btDbvtVolume& kept = proxy->leaf->volume;
        if (overlaps(load(kept.Mins()), load(kept.Maxs()), load(aabb.Mins()), load(aabb.Maxs()))) {
            // Moving: refit only when the box has left its margin.
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) {
                velocity[0] = -velocity[0];
            }
            if (delta[1] < 0) {
                velocity[1] = -velocity[1];
            }
            if (delta[2] < 0) {
                velocity[2] = -velocity[2];
            }
            if (m_sets[DYNAMIC_SET].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
                ++m_updates_done;
                docollide = true;
            }
        } else {
            // Teleporting.
            m_sets[DYNAMIC_SET].update(proxy->leaf, aabb);
            ++m_updates_done;
            docollide = true;
        }
    }
    unlink(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    pushFront(proxy, m_stageRoots[m_stageCurrent]);
    if (docollide) {
        m_needcleanup = true;
        if (!m_deferedcollide) {
            offerOverlaps(m_sets[FIXED_SET].m_root, proxy->leaf);
            offerOverlaps(m_sets[DYNAMIC_SET].m_root, proxy->leaf);
        }
    }
}

void Broadphase::offerOverlaps(const btDbvtNode* root, const btDbvtNode* leaf) {
    if (!root) {
        return;
    }
    auto* moved = static_cast<btBroadphaseProxy*>(leaf->data);
    const __m128 leafMin = load(leaf->volume.Mins());
    const __m128 leafMax = load(leaf->volume.Maxs());
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        if (node == leaf) {
            continue;
        }
        if (!overlaps(load(node->volume.Mins()), load(node->volume.Maxs()), leafMin, leafMax)) {
            continue;
        }
        if (node->isinternal()) {
            // Bullet pushes the first child, then the second, and so takes the second first.
            _mm_prefetch(reinterpret_cast<const char*>(node->childs[0]), _MM_HINT_T0);
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
        } else {
            m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data), moved);
            ++m_newpairs;
        }
    }
}

} // namespace platform::physics_detail
