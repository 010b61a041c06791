#pragma once
// Private to engine/physics: the detection world's broadphase. Objects are sorted into groups that
// decide whether two of them can ever pair (for colliders: layer, trigger or not, on a body or not),
// each group in a box tree of its own. A moved object searches only the trees of the groups it can
// meet, and a query only the trees of the groups it looks for, so pairs the collision matrix rules
// out are never visited at all (one tree for everything visits every neighbour and rejects most).
//
// Pairs follow Bullet's rule: two objects pair while their boxes, grown by a small margin when they
// move, overlap. An object's box moves in its tree only when it leaves the grown box, and only then
// does the object search for new pairs.
//
// An object can be parked (a disabled collider kept for its next enable): it keeps its proxy and its
// place in its tree, so switching it off and on allocates nothing, but it is never paired nor found
// by a query while parked.
#include <array>
#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "engine/physics/ProxyPool.h"

class LayeredBroadphase final : public btBroadphaseInterface {
public:
    static constexpr int kGroups = 128;
    // The group travels in the proxy's filter group, above these bits (which stay the caller's).
    static constexpr int kGroupShift = 8;
    static constexpr int FilterGroup(int group, int callerBits) { return (group << kGroupShift) | callerBits; }

    // A set of groups.
    struct GroupSet {
        std::array<uint64_t, 2> bits{};
        void Set(int g, bool on) {
            if (on) {
                bits[g >> 6] |= uint64_t{1} << (g & 63);
            } else {
                bits[g >> 6] &= ~(uint64_t{1} << (g & 63));
            }
        }
        bool Has(int g) const { return (bits[g >> 6] >> (g & 63)) & 1u; }
        static GroupSet All() { return {{~uint64_t{0}, ~uint64_t{0}}}; }
    };

    explicit LayeredBroadphase(btOverlapFilterCallback* filter);
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    // Which groups can meet (symmetric). Changing it affects searches from then on: the owner
    // re-adds its objects when it changes what can meet.
    void SetMeets(int a, int b, bool meet);
    // The groups the next queries (ray tests, box tests) walk; All() when not set.
    void SetQueryGroups(const GroupSet& groups) { queryGroups = groups; }
    // The order queries walk the groups in (a ray meeting two boxes at the same distance reports
    // the one walked first); by group number when not set.
    void SetQueryOrder(const std::array<uint8_t, kGroups>& order) { queryOrder = order; }
    GroupSet MeetingGroups(int group) const { return meets[group]; }

    void Park(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
    void Unpark(btBroadphaseProxy* proxy);
    static bool IsParked(const btBroadphaseProxy* proxy);
    static int GroupOf(const btBroadphaseProxy* proxy);

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    struct Proxy;

private:
    void Search(Proxy& p);
    void DropSeparatedPairs(btDispatcher* dispatcher);

    btHashedOverlappingPairCache pairs;
    std::array<btDbvt, kGroups> trees;
    GroupSet filled;  // groups whose tree holds something
    std::array<GroupSet, kGroups> meets;
    GroupSet queryGroups = GroupSet::All();
    std::array<uint8_t, kGroups> queryOrder{};
    std::vector<Proxy*> moved;                  // search at the next pair update
    ProxyPool<Proxy> proxies;
    btAlignedObjectArray<const btDbvtNode*> stack;
    int nextId = 0;
};
