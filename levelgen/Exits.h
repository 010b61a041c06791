#pragma once
// Marks the object whose descendants are a section's exit spots.
#include <vector>

#include "engine/core/Component.h"

namespace LevelGenerator::Scripts {

class Exits final : public Component {
public:
    // The placement nodes of every active object below this one, each node before its own children,
    // siblings in authored order; this object's own node is not a spot. A deactivated spot (and
    // everything under it) is no exit.
    std::vector<Transform*> ExitSpots() const;
};

}  // namespace LevelGenerator::Scripts
