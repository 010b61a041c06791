/*
 * Fills copies from itemsToPool on waking, then serves requests from it. The start-up fill, Warm
 * and an expanding request all go through CreateNewObject, which records each new copy in copies.
 */
#include "pools/Pool.h"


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
    return &copies.Adopt(Engine::Instance().Instantiate(*original));
}

void Pool::Warm(std::string_view name, size_t count) {
    for (const ObjectPoolItem& item : itemsToPool) {
        if (!item.objectToPool || item.objectToPool->Name() != name)
            continue;
        // With 5 copies and a count of 8, three are made; a count already reached makes none. A
        // null from CreateNewObject ends the loop.
        while (item.shouldExpand && copies.CountOf(name) < count && CreateNewObject(item)) {
        }
        return;
    }
}

GameObject* Pool::GetPooledObject(std::string_view name) {
    return copies.Request(name, itemsToPool,
                          [this](const ObjectPoolItem& item) { return CreateNewObject(item); });
}
