/*
 * Finds pairs of overlapping boxes and answers ray and box queries, with one tree per group. New,
 * unparked and far-moved proxies collect in the moved list, and calculateOverlappingPairs then
 * lets each search the trees its group can meet, drops separated pairs and empties the list. The
 * queued flag mirrors membership of that list, and filled mirrors which trees have a root, so both
 * must change together with what they describe.
 */
#include "engine/physics/LayeredBroadphase.h"

#include <algorithm>

namespace {

// How far a moved box is grown in its tree (Bullet's own broadphase uses the same margin), so that
// small moves neither change the tree nor search for pairs.
constexpr btScalar kMargin = 0.05f;

}  // namespace

struct LayeredBroadphase::Proxy final : btBroadphaseProxy {
    btDbvtNode* leaf = nullptr;
    int group = 0;
    bool parked = false;
    bool queued = false;    // in the moved list
    bool searched = false;  // has searched in the current pair update
};

namespace {

using Proxy = LayeredBroadphase::Proxy;

Proxy* Of(btBroadphaseProxy* p) {
    return static_cast<Proxy*>(p);
}

// Calls back for every proxy in the tree walked that is not parked (and not the one searching).
struct Visitor final : btDbvt::ICollide {
    explicit Visitor(btBroadphaseAabbCallback& cb) : callback(cb) {}
    void Process(const btDbvtNode* leaf) override {
        auto* p = static_cast<Proxy*>(leaf->data);
        if (!p->parked)
            callback.process(p);
    }
    btBroadphaseAabbCallback& callback;
};

}  // namespace

LayeredBroadphase::LayeredBroadphase(btOverlapFilterCallback* filter) {
    pairs.setOverlapFilterCallback(filter);
    // Every group meets every other until SetMeets narrows it.
    for (GroupSet& m : meets)
        m = GroupSet::All();
    for (int g = 0; g < kGroups; ++g)
        queryOrder[g] = static_cast<uint8_t>(g);
    moved.reserve(ProxyPool<Proxy>::kBlock);
}

LayeredBroadphase::~LayeredBroadphase() = default;

// Both rows are written because Search reads only the searcher's own row, and either side may be
// the one that moved. Groups are not range-checked and must be 0 to 127.
void LayeredBroadphase::SetMeets(int a, int b, bool meet) {
    meets[a].Set(b, meet);
    meets[b].Set(a, meet);
}

bool LayeredBroadphase::IsParked(const btBroadphaseProxy* proxy) {
    return static_cast<const Proxy*>(proxy)->parked;
}

int LayeredBroadphase::GroupOf(const btBroadphaseProxy* proxy) {
    return static_cast<const Proxy*>(proxy)->group;
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher*) {
    // The reset that follows clears the flags of a reused slot; a leftover queued or parked would
    // keep the new proxy from being handled as new.
    Proxy* p = proxies.Take();
    *p = Proxy{};
    p->m_clientObject = userPtr;
    p->m_collisionFilterGroup = collisionFilterGroup;
    p->m_collisionFilterMask = collisionFilterMask;
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->m_uniqueId = ++nextId;
    (void)shapeType;
    // FilterGroup(5, 64) is 5 * 256 + 64 = 1344; shifting right by 8 gives 5 again, and the mask
    // keeps the result below kGroups.
    p->group = (collisionFilterGroup >> kGroupShift) & (kGroups - 1);
    p->leaf = trees[p->group].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
    filled.Set(p->group, true);
    // A new proxy has no pairs yet, so it searches at the next update even if it never moves.
    p->queued = true;
    moved.push_back(p);
    return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Proxy* p = Of(proxy);
    btDbvt& tree = trees[p->group];
    tree.remove(p->leaf);
    if (!tree.m_root)
        filled.Set(p->group, false);
    // Pairs and the moved list hold plain pointers to the proxy, so both must let go of it before
    // it returns to the pool.
    pairs.removeOverlappingPairsContainingProxy(p, dispatcher);
    if (p->queued)
        std::erase(moved, p);
    p->leaf = nullptr;
    p->m_clientObject = nullptr;
    proxies.Give(p);
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
    Proxy* p = Of(proxy);
    // The exact box is stored even when the tree stays as it is, so getAabb returns this one and
    // not the grown one.
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (p->leaf->volume.Contain(box))
        return;  // still inside its grown box: same tree, same pairs
    // With a stored box of 0 to 1 on x, a move to 0.02 to 1.02 leaves it and stores -0.03 to 1.07;
    // a further move to 0.05 to 1.05 then returns early above.
    trees[p->group].update(p->leaf, box, btVector3(0, 0, 0), kMargin);
    // A parked proxy's box still follows in the tree, but its search waits for Unpark.
    if (!p->queued && !p->parked) {
        p->queued = true;
        moved.push_back(p);
    }
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::Park(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Proxy* p = Of(proxy);
    if (p->parked)
        return;
    p->parked = true;
    pairs.removeOverlappingPairsContainingProxy(p, dispatcher);
    // Search does not check whether the searcher itself is parked, so a proxy left in the list
    // would pair again at the next update.
    if (p->queued) {
        std::erase(moved, p);
        p->queued = false;
    }
}

void LayeredBroadphase::Unpark(btBroadphaseProxy* proxy) {
    Proxy* p = Of(proxy);
    if (!p->parked)
        return;
    p->parked = false;
    // Park dropped all its pairs, so it must search again even if it has not moved since.
    if (!p->queued) {
        p->queued = true;
        moved.push_back(p);
    }
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    Visitor visitor(rayCallback);
    for (const int g : queryOrder) {
        if (!filled.Has(g) || !queryGroups.Has(g))
            continue;
        // The ray limit is read again for each tree, so a callback that lowers it shortens the
        // walk through the groups that follow.
        trees[g].rayTestInternal(trees[g].m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                 rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, stack, visitor);
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    Visitor visitor(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const int g : queryOrder) {
        if (filled.Has(g) && queryGroups.Has(g))
            trees[g].collideTVNoStackAlloc(trees[g].m_root, box, stack, visitor);
    }
}

void LayeredBroadphase::Search(Proxy& p) {
    struct Pairer final : btDbvt::ICollide {
        Pairer(Proxy& s, btHashedOverlappingPairCache& c) : self(s), cache(c) {}
        void Process(const btDbvtNode* leaf) override {
            auto* other = static_cast<Proxy*>(leaf->data);
            // A moved one that searched already has found this pair.
            if (other == &self || other->parked || other->searched)
                return;
            // The cache applies the overlap filter given to the constructor, and adding a pair it
            // already holds creates no second one.
            cache.addOverlappingPair(&self, other);
        }
        Proxy& self;
        btHashedOverlappingPairCache& cache;
    } pairer(p, pairs);
    const GroupSet& mine = meets[p.group];
    for (int w = 0; w < 2; ++w) {
        // Visits the set bits lowest first, clearing each in turn: in word 1, a lowest set bit of
        // 3 means group 67. Empty trees are masked out.
        for (uint64_t bits = mine.bits[w] & filled.bits[w]; bits; bits &= bits - 1) {
            const int g = w * 64 + __builtin_ctzll(bits);
            trees[g].collideTVNoStackAlloc(trees[g].m_root, p.leaf->volume, stack, pairer);
        }
    }
    p.searched = true;
}

// Pairs whose grown boxes no longer overlap end (only a moved box can have left another).
void LayeredBroadphase::DropSeparatedPairs(btDispatcher* dispatcher) {
    btBroadphasePairArray& all = pairs.getOverlappingPairArray();
    // Runs backwards because removal moves the last pair into the freed slot, and that pair has
    // already been checked.
    for (int i = all.size() - 1; i >= 0; --i) {
        const btBroadphasePair& pair = all[i];
        Proxy* a = Of(pair.m_pProxy0);
        Proxy* b = Of(pair.m_pProxy1);
        if ((a->searched || b->searched) && !Intersect(a->leaf->volume, b->leaf->volume))
            pairs.removeOverlappingPair(a, b, dispatcher);
    }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (moved.empty())
        return;
    for (Proxy* p : moved)
        Search(*p);
    // Must come after all searches and before the flags are cleared, since searched is what marks
    // the pairs worth testing.
    DropSeparatedPairs(dispatcher);
    for (Proxy* p : moved) {
        p->queued = false;
        p->searched = false;
    }
    moved.clear();
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume all;
    for (int g = 0; g < kGroups; ++g) {
        if (!trees[g].m_root)
            continue;
        if (any) {
            Merge(all, trees[g].m_root->volume, all);
        } else {
            // The first root is copied, not merged, as a fresh volume holds no meaningful box.
            all = trees[g].m_root->volume;
            any = true;
        }
    }
    // With every tree empty, the result is a box of zero size at the origin.
    if (!any)
        all = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    aabbMin = all.Mins();
    aabbMax = all.Maxs();
}
