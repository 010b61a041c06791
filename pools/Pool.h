#pragma once
// The world pool: ready-made, deactivated copies of the templates in itemsToPool, handed out by
// tag (the template's name). A copy is free exactly while it is inactive: the user activates what it
// gets, and deactivating it returns it. Nothing is ever destroyed.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "pools/ObjectPoolItem.h"
#include "pools/PoolCopies.h"

class Pool final : public Component {
public:
    static Ref<Pool> Instance;

    std::vector<ObjectPoolItem> itemsToPool;

    // A free copy named objectToPoolName (still inactive), a new one when the first matching entry
    // that may expand allows it, or nullptr.
    GameObject* GetPooledObject(std::string_view objectToPoolName);
    const PoolCopies& pooledObjects() const { return copies; }
    // Makes copies of the expanding entry named name until the pool holds count of them: a level
    // asks at its start for the most its content can have in use at once, so that play does not
    // grow the pool (it still may, past that). A fixed entry stays as the scene made it.
    void Warm(std::string_view name, size_t count);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

private:
    GameObject* CreateNewObject(const ObjectPoolItem& item);
    PoolCopies copies;
};
