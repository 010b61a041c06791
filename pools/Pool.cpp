#include "pools/Pool.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

Ref<Pool> Pool::Instance;

void Pool::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("itemsToPool", itemsToPool);
}

void Pool::Awake() {
    Instance = this;
    copies.Clear();
    for (const ObjectPoolItem& item : itemsToPool) {
        for (int i = 0; i < item.amountToPool; ++i)
            CreateNewObject(item);
    }
}

GameObject* Pool::CreateNewObject(const ObjectPoolItem& item) {
    const GameObject* original = item.objectToPool.Get();
    if (!original)
        return nullptr;
    // A top-level copy with the template's own position and rotation.
    GameObject& copy = copies.Adopt(Engine::Instance().Instantiate(*original));
    // Its animators find their nodes now, while the pool is filled, not at the copy's first use
    // in play (a split would otherwise allocate the bindings in its frame).
    std::vector<Animator*> animators;
    copy.GetComponentsInChildren(animators, true);
    for (Animator* animator : animators)
        animator->Rebind();
    return &copy;
}

GameObject* Pool::GetPooledObject(std::string_view name) {
    return copies.Request(name, itemsToPool,
                          [this](const ObjectPoolItem& item) { return CreateNewObject(item); });
}
