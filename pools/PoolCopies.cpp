/*
 * Keeps each copy in two lists, one over all and one per tag; Adopt writes both, and FindFree
 * reads only the tag's. No in-use mark is stored: the copy's own active state decides, so a copy
 * handed out but not yet activated can be handed out again.
 */
#include "pools/PoolCopies.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"

size_t PoolCopies::TagIndex(std::string_view name) const {
    size_t i = 0;
    while (i < byTag.size() && byTag[i].name != name)
        ++i;
    return i;
}

GameObject* PoolCopies::FindFree(std::string_view name) const {
    const size_t tag = TagIndex(name);
    if (tag == byTag.size())
        return nullptr;
    for (const Ref<GameObject>& ref : byTag[tag].copies) {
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
    // The search resumes where the text was cut: "Orb(Clone)(Clone)" loses the mark at index 3
    // twice and ends as "Orb".
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    copy.SetName(std::move(name));
    copy.SetActive(false);
    std::vector<Animator*> animators;
    // The true argument takes in inactive objects, and the copy has just become one.
    copy.GetComponentsInChildren(animators, true);
    for (Animator* animator : animators)
        animator->Rebind();
    std::vector<ParticleSystem*> effects;
    copy.GetComponentsInChildren(effects, true);
    for (ParticleSystem* effect : effects)
        effect->Prepare();
    copies.emplace_back(copy);
    const size_t tag = TagIndex(copy.Name());
    if (tag == byTag.size())
        byTag.push_back({copy.Name(), {}});
    byTag[tag].copies.emplace_back(copy);
    return copy;
}
