/*
 * Fills copies under its own node on waking and afterwards answers requests from them, making
 * another copy only when none is free and a matching entry may expand.
 */
#include "pools/UIPool.h"

#include "engine/core/Engine.h"

Ref<UIPool> UIPool::Instance;

void UIPool::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("itemsToPool", itemsToPool);
}

void UIPool::Awake() {
    Instance = this;
    // Must be set before the fill: CreateNewObject returns nullptr without a parent, which would
    // leave the pool empty.
    ownTransform = &transform();
    copies.Clear();
    for (const UIObjectPoolItem& item : itemsToPool) {
        for (int i = 0; i < item.amountToPool; ++i)
            CreateNewObject(item);
    }
}

GameObject* UIPool::CreateNewObject(const UIObjectPoolItem& item) {
    const GameObject* original = item.objectToPool.Get();
    if (!original || !ownTransform)
        return nullptr;
    return &copies.Adopt(Engine::Instance().Instantiate(*original, ownTransform.Get(), false));
}

GameObject* UIPool::GetPooledObject(std::string_view name) {
    return copies.Request(name, itemsToPool,
                          [this](const UIObjectPoolItem& item) { return CreateNewObject(item); });
}
