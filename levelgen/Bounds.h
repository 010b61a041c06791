#pragma once
// Marks the object whose colliders are a piece's footprint: they block later pieces during a build
// and are disabled when the level is finished, so the subtree holds footprint colliders only.
#include <vector>

#include "engine/core/Component.h"

class Collider;

namespace LevelGenerator::Scripts {

class Bounds final : public Component {
public:
    // Colliders of the active objects of this subtree, enabled or not: this object's first, then
    // its descendants' in hierarchy order.
    std::vector<Collider*> Colliders() const;
    // The first of Colliders(), or nullptr.
    Collider* FirstCollider() const;
};

}  // namespace LevelGenerator::Scripts
