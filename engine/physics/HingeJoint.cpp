/*
 * Adds the hinge's limit fields after those that every Joint declares.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Fields.h"

void HingeJoint::VisitFields(FieldVisitor& visitor) {
    Joint::VisitFields(visitor);
    visitor.Field("useLimits", useLimits);
    visitor.Field("minAngle", minAngle);
    visitor.Field("maxAngle", maxAngle);
}
