#pragma once
// A cap that closes an exit no section is attached to. Dead ends are never tested for overlap; their
// footprint blocks later sections.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace LevelGenerator::Scripts {

class Bounds;
class LevelGenerator;

class DeadEnd final : public Component {
public:
    Ref<Scripts::Bounds> Bounds;

    // Adopts a freshly placed copy: moves it under the generator's container (keeping its world
    // placement) and registers its footprint colliders.
    void Initialize(LevelGenerator& levelGenerator);

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace LevelGenerator::Scripts
