#pragma once
// The components of kind T met on a walk through the scene, without a dynamic_cast per component:
// whether a concrete type is a T is found once (by dynamic_cast) and kept, keyed by the type's
// identity. A walk through a large level meets thousands of components, and dynamic_cast compares
// type names on its way up each hierarchy (a third of an autoplay run went to that); this is a
// table lookup. The answers, and their order, are GetComponentsInChildren's and GetComponent's.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

template <class T>
class KindFilter {
public:
    T* As(Component* c) {
        const std::type_info* type = &typeid(*c);
        const auto key = reinterpret_cast<uintptr_t>(type);
        for (size_t probe = 0, i = (key >> 4) % kSlots; probe < kSlots; ++probe, i = (i + 1) % kSlots) {
            Slot& slot = slots[i];
            if (slot.type == type)
                return slot.isT ? static_cast<T*>(c) : nullptr;
            if (!slot.type) {
                slot = {type, dynamic_cast<T*>(c) != nullptr};
                return slot.isT ? static_cast<T*>(c) : nullptr;
            }
        }
        return dynamic_cast<T*>(c);  // more kinds than slots
    }
    // The first T of an object, as GameObject::GetComponent.
    T* First(const GameObject& object) {
        for (const auto& c : object.Components()) {
            if (T* t = As(c.get()))
                return t;
        }
        return nullptr;
    }
    // The T of root and its active descendants in hierarchy order, as GetComponentsInChildren.
    void Collect(const GameObject& root, std::vector<T*>& out) {
        root.VisitHierarchy(false, [&](const GameObject& object) {
            for (const auto& c : object.Components()) {
                if (T* t = As(c.get()))
                    out.push_back(t);
            }
            return true;
        });
    }

private:
    static constexpr size_t kSlots = 256;
    struct Slot {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    std::array<Slot, kSlots> slots{};
};
