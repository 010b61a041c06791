#pragma once
// Private to engine/physics: the simulation world's broadphase. Bullet's own tree broadphase, except
// for bodies that have no solid collider (an enemy carrying only its trigger): such a body can meet
// nothing in the simulation, so its proxy is kept out of the tree and taken from a pool, and a
// pooled enemy switched off and on allocates nothing here either.
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/ProxyPool.h"

class btCollisionObject;

class SimulationBroadphase final : public btBroadphaseInterface {
public:
    // Whether a collision object can meet nothing (its proxy stays out of the tree).
    using MeetsNothing = bool (*)(const btCollisionObject& object);
    explicit SimulationBroadphase(MeetsNothing meetsNothing) : meetsNothing(meetsNothing) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override {
        tree.rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    }
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override {
        tree.aabbTest(aabbMin, aabbMax, callback);
    }
    void calculateOverlappingPairs(btDispatcher* dispatcher) override { tree.calculateOverlappingPairs(dispatcher); }
    btOverlappingPairCache* getOverlappingPairCache() override { return tree.getOverlappingPairCache(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return tree.getOverlappingPairCache(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override {
        tree.getBroadphaseAabb(aabbMin, aabbMax);
    }
    void resetPool(btDispatcher* dispatcher) override { tree.resetPool(dispatcher); }
    void printStats() override { tree.printStats(); }

private:
    // Proxies outside the tree carry this id (the tree numbers its own from 1 up).
    static constexpr int kOutside = -1;

    MeetsNothing meetsNothing;
    btDbvtBroadphase tree;
    ProxyPool<btBroadphaseProxy> outside;
};
