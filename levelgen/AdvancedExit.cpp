/*
 * Exposes the exit's tag list to field visitors, after the base component's fields.
 */
#include "levelgen/AdvancedExit.h"

#include "engine/core/Fields.h"

namespace LevelGenerator::Scripts {

void AdvancedExit::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("CreatesTags", CreatesTags);
}

}  // namespace LevelGenerator::Scripts
