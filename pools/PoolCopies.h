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
    size_t Size() const { return copies.size(); }
    GameObject* At(size_t index) const { return copies[index].Get(); }
    void Clear() { copies.clear(); }

private:
    std::vector<Ref<GameObject>> copies;
};
