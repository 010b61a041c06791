#pragma once
// What the two pools share: copies in creation order, found by name among the inactive ones.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

class PoolCopies {
public:
    // The first copy (lowest creation index) that is not active in hierarchy and is named name.
    GameObject* FindFree(std::string_view name) const;
    // Names the copy after its template ("(Clone)" removed everywhere), deactivates and records it.
    GameObject& Adopt(GameObject& copy);
    // A request: the oldest free copy named name, else a new copy of the first entry of items whose
    // template is named name and may expand (made by create), else nullptr.
    template <class Item, class Create>
    GameObject* Request(std::string_view name, const std::vector<Item>& items, Create&& create) {
        if (GameObject* free = FindFree(name))
            return free;
        for (const Item& item : items) {
            if (item.shouldExpand && item.objectToPool && item.objectToPool->Name() == name)
                return create(item);
        }
        return nullptr;
    }
    size_t Size() const { return copies.size(); }
    GameObject* At(size_t index) const { return copies[index].Get(); }
    void Clear() { copies.clear(); }

private:
    std::vector<Ref<GameObject>> copies;
};
