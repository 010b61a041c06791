/*
 * Adds the interactable flag to the component's visited fields.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"

void Selectable::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("interactable", interactable);
}
