/*
 * Adds the swing axis and the swing and twist limits to the fields that Joint visits.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/Fields.h"

void CharacterJoint::VisitFields(FieldVisitor& visitor) {
    Joint::VisitFields(visitor);
    visitor.Field("swingAxis", swingAxis);
    visitor.Field("swing1Limit", swing1Limit);
    visitor.Field("swing2Limit", swing2Limit);
    visitor.Field("twistLimit", twistLimit);
}
