/*
 * Copies an object with its children and components into a scene in two passes. CopyNode builds
 * the tree and records which copy stands for which original. Clone then copies the component
 * fields and sends references through that record, so links within the tree lead to the copies and
 * links to outside objects stay as they are. Placement follows, and the creation step runs last on
 * the finished tree.
 */
#include "engine/core/Cloner.h"

#include <unordered_map>
#include <vector>

#include "engine/core/FieldCopier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

struct Cloner::Pass {
    Scene& target;
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
};

GameObject& Cloner::CopyNode(Pass& pass, const GameObject& source, Transform* parent) {
    auto& map = pass.map;
    GameObject& copy = pass.target.CreateObject(source.Name());
    copy.constructing = true;
    copy.SetLayer(source.Layer());
    copy.activeSelf = source.ActiveSelf();
    // Attached before the local values are set, so that they count relative to this parent. The
    // root comes with a null parent and is attached in Clone.
    if (parent)
        copy.ChangeParent(parent);
    Transform& t = copy.transform();
    const Transform& st = source.transform();
    t.SetLocalPosition(st.LocalPosition());
    t.SetLocalRotation(st.LocalRotation());
    t.SetLocalScale(st.LocalScale());
    map[const_cast<GameObject*>(&source)] = &copy;
    map[const_cast<Transform*>(&st)] = &t;
    // Starts at 1 because the new object already has its transform, which was filled in and mapped
    // above.
    for (size_t i = 1; i < source.Components().size(); ++i) {
        Component& sc = *source.Components()[i];
        Component* dc = copy.AddComponent(sc.Type());
        // A component that could not be added gets no pair, so its fields are not copied.
        if (!dc)
            continue;
        map[&sc] = dc;
        pass.pairs.emplace_back(&sc, dc);
    }
    for (Transform* child : st.Children())
        CopyNode(pass, child->gameObject(), &t);
    return copy;
}

GameObject& Cloner::Clone(const GameObject& original, Scene& target, Transform* parent, bool worldSpace,
                          const Placement* at) {
    Pass pass{target, {}, {}};
    GameObject& root = CopyNode(pass, original, nullptr);
    root.activeSelf = original.ActiveSelf();

    const FieldCopier::Remap remap = [&](Object* o) -> Object* {
        const auto it = pass.map.find(o);
        return it == pass.map.end() ? o : it->second;
    };
    // Waits until the whole tree exists, since a field may refer to an object that is created
    // later in the walk.
    for (auto& [source, copy] : pass.pairs)
        FieldCopier::Copy(*source, *copy, remap);

    root.SetName(original.Name() + "(Clone)");
    Transform& t = root.transform();
    const Transform& st = original.transform();
    // Start from the original's world placement, then attach.
    t.SetLocalPosition(st.Position());
    t.SetLocalRotation(st.Rotation());
    t.SetLocalScale(st.LossyScale());
    if (parent) {
        if (worldSpace) {
            t.SetParent(parent, true);
        } else {
            // Keeps the original's local values under the new parent. With local x 1 and plain
            // parents at 5 and 10, without rotation or scale, the original stands at 6 and the
            // copy at 11.
            root.ChangeParent(parent);
            t.SetLocalPosition(st.LocalPosition());
            t.SetLocalRotation(st.LocalRotation());
            t.SetLocalScale(st.LocalScale());
        }
    }
    // Applied after parenting, so an explicit placement overrides the position and rotation from
    // either branch; the scale stays.
    if (at) {
        t.SetPosition(at->position);
        t.SetRotation(at->rotation);
    }
    // Has to be last, so that creation sees the final fields, name, parent and placement.
    Lifecycle::RunCreation(root);
    return root;
}
