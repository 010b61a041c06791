#pragma once
// What the two pools share: copies in creation order, found by name among the inactive ones. The
// copies of each tag are also listed apart, so that a request looks at its own tag's copies only
// (the answer is the same as a scan over all of them: the oldest inactive copy of that name). A copy
// is listed under the name it had when adopted; pooled copies keep their names.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

class PoolCopies {
public:
    // The first copy (lowest creation index) that is not active in hierarchy and is named name.
    GameObject* FindFree(std::string_view name) const;
    // Names the copy after its template ("(Clone)" removed everywhere), deactivates and records it.
    // Its animators find their nodes and make their playing state now, while the pool is filled,
    // not at the copy's first use in play (a split or a kill marker would otherwise allocate them in
    // its frame); its particle systems make room for their particles.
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
    // The copies listed under name, in use or free.
    size_t CountOf(std::string_view name) const {
        const size_t tag = TagIndex(name);
        return tag == byTag.size() ? 0 : byTag[tag].copies.size();
    }
    GameObject* At(size_t index) const { return copies[index].Get(); }
    void Clear() {
        copies.clear();
        byTag.clear();
    }

private:
    struct Tag {
        std::string name;
        std::vector<Ref<GameObject>> copies;  // in creation order
    };
    size_t TagIndex(std::string_view name) const;  // byTag.size() when there is none

    std::vector<Ref<GameObject>> copies;
    std::vector<Tag> byTag;  // a handful of tags: a short list beats a map
};
