/*
 * Places each new proxy either in Bullet's tree or in a pool outside it, as meetsNothing answers
 * for the collision object. createProxy records the choice in m_uniqueId, and the later calls read
 * that id to forward to the tree or to work on the proxy directly. Rays, box tests and pair
 * finding ask the tree alone, so they do not come upon an outside proxy.
 */
#include "engine/physics/SimulationBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

btBroadphaseProxy* SimulationBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                     int shapeType, void* userPtr, int collisionFilterGroup,
                                                     int collisionFilterMask, btDispatcher* dispatcher) {
    // Asked only here: an object whose answer changes keeps its place until its proxy is destroyed
    // and created again.
    if (!meetsNothing(*static_cast<const btCollisionObject*>(userPtr))) {
        return tree.createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask,
                                dispatcher);
    }
    btBroadphaseProxy* p = outside.Take();
    *p = btBroadphaseProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // Must follow the assignment above, which overwrites the whole proxy, id included.
    p->m_uniqueId = kOutside;
    return p;
}

void SimulationBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (proxy->m_uniqueId != kOutside) {
        tree.destroyProxy(proxy, dispatcher);
        return;
    }
    proxy->m_clientObject = nullptr;
    outside.Give(proxy);
}

void SimulationBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                   btDispatcher* dispatcher) {
    if (proxy->m_uniqueId != kOutside) {
        tree.setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void SimulationBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    if (proxy->m_uniqueId != kOutside) {
        tree.getAabb(proxy, aabbMin, aabbMax);
        return;
    }
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}
