/*
 * Takes a placed dead end into the level: its node goes under the generator's container, then its
 * footprint is registered.
 */
#include "levelgen/DeadEnd.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "levelgen/Bounds.h"
#include "levelgen/LevelBuildException.h"
#include "levelgen/LevelGenerator.h"

namespace LevelGenerator::Scripts {

void DeadEnd::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("Bounds", Bounds);
}

void DeadEnd::Initialize(LevelGenerator& levelGenerator) {
    transform().SetParent(&levelGenerator.Container(), true);
    // Missing Bounds end the call with an exception, after the node has already moved.
    if (!Bounds)
        throw Exceptions::LevelBuildException("dead end '" + gameObject().Name() + "' has no Bounds");
    levelGenerator.RegistrerNewDeadEnd(Bounds->Colliders());
}

}  // namespace LevelGenerator::Scripts
