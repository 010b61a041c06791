/*
 * Adds the launcher reference to the fields that ArmedOpponent already visits.
 */
#include "enemies/RocketOpponent.h"

#include "engine/core/Fields.h"

void RocketOpponent::VisitFields(FieldVisitor& v) {
    ArmedOpponent::VisitFields(v);
    v.Field("rocketLauncher", rocketLauncher);
}
