#pragma once
// The user-interface pool: like Pool, but every copy is made as a child of the pool's own node, the
// template's placement taken as local values under it (floating markers must sit under a canvas).
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "pools/PoolCopies.h"
#include "pools/UIObjectPoolItem.h"

class UIPool final : public Component {
public:
    static Ref<UIPool> Instance;

    std::vector<UIObjectPoolItem> itemsToPool;
    Ref<Transform> ownTransform;

    GameObject* GetPooledObject(std::string_view objectToPoolName);
    const PoolCopies& pooledObjects() const { return copies; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

private:
    GameObject* CreateNewObject(const UIObjectPoolItem& item);
    PoolCopies copies;
};
