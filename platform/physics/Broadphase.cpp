#include "platform/physics/Broadphase.hpp"

#include <immintrin.h>

#include <bit>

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

// The tree work of a refit, as btDbvt does it (its update, insert and remove of a leaf), written
// out here so that the walk down the tree can ask for the next level's nodes before it needs
// them. Every choice and every box comes out as Bullet's own code makes it: the same
// single-precision sums in the same order, the same compares, the same node kept for reuse.

bool contains(const btDbvtVolume& a, const btDbvtVolume& b) {
    const __m128 both = _mm_and_ps(_mm_cmple_ps(load(a.Mins()), load(b.Mins())),
                                   _mm_cmpge_ps(load(a.Maxs()), load(b.Maxs())));
    return (_mm_movemask_ps(both) & 7) == 7;
}

bool differs(const btDbvtVolume& a, const btDbvtVolume& b) {
    const __m128 either = _mm_or_ps(_mm_cmpneq_ps(load(a.Mins()), load(b.Mins())),
                                    _mm_cmpneq_ps(load(a.Maxs()), load(b.Maxs())));
    return (_mm_movemask_ps(either) & 7) != 0;
}

// The smaller of each pair of minimums and the larger of each pair of maximums (the first when
// it is strictly smaller or larger, else the second).
void merge(const btDbvtVolume& a, const btDbvtVolume& b, btDbvtVolume& r) {
    const __m128 lo = _mm_min_ps(load(a.Mins()), load(b.Mins()));
    const __m128 hi = _mm_max_ps(load(a.Maxs()), load(b.Maxs()));
    _mm_store_ps(r.tMins().m_floats, lo);
    _mm_store_ps(r.tMaxs().m_floats, hi);
}

// How far apart two boxes' centres are (twice over, summed over x, y and z in that order).
float proximity(__m128 centre2, const btDbvtVolume& b) {
    const __m128 sign = _mm_set1_ps(-0.f);
    const __m128 d =
        _mm_andnot_ps(sign, _mm_sub_ps(centre2, _mm_add_ps(load(b.Mins()), load(b.Maxs()))));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, d);
    return (lanes[0] + lanes[1]) + lanes[2];
}

int indexOf(const btDbvtNode* node) {
    return node->parent->childs[1] == node ? 1 : 0;
}

void prefetch(const btDbvtNode* node) {
    _mm_prefetch(reinterpret_cast<const char*>(node), _MM_HINT_T0);
}

void dropNode(btDbvt& tree, btDbvtNode* node) {
    btAlignedFree(tree.m_free);
    tree.m_free = node;
}

btDbvtNode* makeNode(btDbvt& tree, btDbvtNode* parent, const btDbvtVolume& a,
                     const btDbvtVolume& b) {
    btDbvtNode* node;
    if (tree.m_free) {
        node = tree.m_free;
        tree.m_free = nullptr;
    } else {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    }
    node->parent = parent;
    node->data = nullptr;
    node->childs[1] = nullptr;
    merge(a, b, node->volume);
    return node;
}

void insertLeaf(btDbvt& tree, btDbvtNode* root, btDbvtNode* leaf) {
    if (!tree.m_root) {
        tree.m_root = leaf;
        leaf->parent = nullptr;
        return;
    }
    const __m128 centre2 = _mm_add_ps(load(leaf->volume.Mins()), load(leaf->volume.Maxs()));
    while (root->isinternal()) {
        const btDbvtNode* c0 = root->childs[0];
        const btDbvtNode* c1 = root->childs[1];
        if (c0->isinternal()) {
            prefetch(c0->childs[0]);
            prefetch(c0->childs[1]);
        }
        if (c1->isinternal()) {
            prefetch(c1->childs[0]);
            prefetch(c1->childs[1]);
        }
        root =
            root->childs[proximity(centre2, c0->volume) < proximity(centre2, c1->volume) ? 0 : 1];
    }
    btDbvtNode* prev = root->parent;
    btDbvtNode* node = makeNode(tree, prev, leaf->volume, root->volume);
    node->childs[0] = root;
    node->childs[1] = leaf;
    if (!prev) {
        root->parent = node;
        leaf->parent = node;
        tree.m_root = node;
        return;
    }
    prev->childs[indexOf(root)] = node;
    root->parent = node;
    leaf->parent = node;
    do {
        if (contains(prev->volume, node->volume)) {
            break;
        }
        merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
        node = prev;
    } while ((prev = node->parent) != nullptr);
}

btDbvtNode* removeLeaf(btDbvt& tree, btDbvtNode* leaf) {
    if (leaf == tree.m_root) {
        tree.m_root = nullptr;
        return nullptr;
    }
    btDbvtNode* parent = leaf->parent;
    btDbvtNode* prev = parent->parent;
    btDbvtNode* sibling = parent->childs[1 - indexOf(leaf)];
    if (!prev) {
        tree.m_root = sibling;
        sibling->parent = nullptr;
        dropNode(tree, parent);
        return tree.m_root;
    }
    prev->childs[indexOf(parent)] = sibling;
    sibling->parent = prev;
    dropNode(tree, parent);
    while (prev) {
        const btDbvtVolume before = prev->volume;
        merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
        if (!differs(before, prev->volume)) {
            break;
        }
        prev = prev->parent;
    }
    return prev ? prev : tree.m_root;
}

// btDbvt::update(leaf, volume, velocity, margin): nothing while the leaf's box still holds the
// new one, else the new box, widened by the margin, takes the leaf's place afresh.
bool refit(btDbvt& tree, btDbvtNode* leaf, btDbvtVolume& volume, const btVector3& velocity,
           btScalar margin) {
    if (contains(leaf->volume, volume)) {
        return false;
    }
    volume.Expand(btVector3(margin, margin, margin));
    volume.SignedExpand(velocity);
    btDbvtNode* root = removeLeaf(tree, leaf);
    if (root) {
        if (tree.m_lkhd >= 0) {
            for (int i = 0; i < tree.m_lkhd && root->parent; ++i) {
                root = root->parent;
            }
        } else {
            root = tree.m_root;
        }
    }
    leaf->volume = volume;
    insertLeaf(tree, root, leaf);
    return true;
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
            if (refit(m_sets[DYNAMIC_SET], proxy->leaf, aabb, velocity, gDbvtMargin)) {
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
    // The layers that meet some layer of the moved proxy: a leaf with none of them is one the
    // filter turns away.
    std::uint32_t reach = ~0u;
    if (layerRows_) {
        reach = 0;
        for (auto bits = static_cast<std::uint32_t>(moved->m_collisionFilterGroup); bits;
             bits &= bits - 1) {
            reach |= layerRows_[std::countr_zero(bits)];
        }
    }
    const __m128 leafMin = load(leaf->volume.Mins());
    const __m128 leafMax = load(leaf->volume.Maxs());
    stack_.clear();
    const btDbvtNode* node = root;
    for (;;) {
        if (node != leaf &&
            overlaps(load(node->volume.Mins()), load(node->volume.Maxs()), leafMin, leafMax)) {
            if (node->isinternal()) {
                // Bullet pushes the first child, then the second, and so takes the second
                // first: the walk goes on into the second and keeps the first for later.
                _mm_prefetch(reinterpret_cast<const char*>(node->childs[0]), _MM_HINT_T0);
                stack_.push_back(node->childs[0]);
                node = node->childs[1];
                continue;
            }
            auto* other = static_cast<btBroadphaseProxy*>(node->data);
            if (static_cast<std::uint32_t>(other->m_collisionFilterGroup) & reach) {
                m_paircache->addOverlappingPair(other, moved);
            }
            ++m_newpairs;
        }
        if (stack_.empty()) {
            return;
        }
        node = stack_.back();
        stack_.pop_back();
    }
}

} // namespace platform::physics_detail
