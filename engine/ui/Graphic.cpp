/*
 * Adds colour and the pointer-hit switch to the component's visited fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"

void Graphic::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}
