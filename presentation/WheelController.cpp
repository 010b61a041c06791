/*
 * Scales the direction by speed and frame time while switched on: direction (0, 0, 1), speed 180
 * and a 0.02 s frame turn it 3.6 degrees about its own z axis.
 */
#include "presentation/WheelController.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void WheelController::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("rotateDirection", rotateDirection);
    v.Field("rotateSpeed", rotateSpeed);
    v.Field("isRotating", isRotating);
}

void WheelController::Update() {
    if (isRotating)
        transform().Rotate(rotateDirection * rotateSpeed * Time::DeltaTime(), Space::Self);
}
