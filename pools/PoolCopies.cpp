#include "pools/PoolCopies.h"

GameObject* PoolCopies::FindFree(std::string_view name) const {
    for (const Ref<GameObject>& ref : copies) {
        GameObject* go = ref.Get();
        // The active test comes first: it is the cheap one and most copies in use fail it.
        if (!go || go->ActiveInHierarchy())
            continue;
        if (go->Name() == name)
            return go;
    }
    return nullptr;
}

GameObject& PoolCopies::Adopt(GameObject& copy) {
    std::string name = copy.Name();
    static constexpr std::string_view kClone = "(Clone)";
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    copy.SetName(std::move(name));
    copy.SetActive(false);
    copies.emplace_back(copy);
    return copy;
}
