/*
 * Adds the gun reference to the fields its base visits.
 */
#include "enemies/GunOpponent.h"

#include "engine/core/Fields.h"

void GunOpponent::VisitFields(FieldVisitor& v) {
    ArmedOpponent::VisitFields(v);
    v.Field("gun", gun);
}
