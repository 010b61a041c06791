/*
 * Gathers exit spots by walking the hierarchy from the marked object down.
 */
#include "levelgen/Exits.h"

#include "engine/core/GameObject.h"

namespace LevelGenerator::Scripts {

std::vector<Transform*> Exits::ExitSpots() const {
    std::vector<Transform*> spots;
    const GameObject& self = gameObject();
    // The walk visits this object too, so it is left out by address.
    self.VisitHierarchy(false, [&](const GameObject& go) {
        if (&go != &self)
            spots.push_back(&go.transform());
        return true;
    });
    return spots;
}

}  // namespace LevelGenerator::Scripts
