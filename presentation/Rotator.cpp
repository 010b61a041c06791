/*
 * Adds a yaw of speed times the frame's duration in each Update: 90 degrees per second over 0.02 s
 * gives 1.8 degrees.
 */
#include "presentation/Rotator.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotator::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("speed", speed);
}

void Rotator::Update() {
    transform().Rotate(glm::vec3(0.0f, speed * Time::DeltaTime(), 0.0f), Space::Self);
}
