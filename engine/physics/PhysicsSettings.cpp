/*
 * Copies a component's gravity and its list of non-interacting layer pairs into the current
 * physics world, on enable or whenever Apply is called.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

void PhysicsSettings::LayerPair::VisitFields(FieldVisitor& visitor) {
    visitor.Field("a", a);
    visitor.Field("b", b);
}

void PhysicsSettings::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("gravity", gravity);
    visitor.Field("ignoredLayerPairs", ignoredLayerPairs);
}

void PhysicsSettings::OnEnable() {
    Apply();
}

void PhysicsSettings::Apply() const {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world)
        return;
    world->SetGravity(gravity);
    // Pairs are only switched off below, so without this reset a pair dropped from the list would
    // stay ignored.
    world->ResetCollisionMatrix();
    for (const LayerPair& pair : ignoredLayerPairs) {
        // A pair such as (3, 32) is skipped with a warning; the pairs after it still apply.
        if (pair.a < 0 || pair.a > 31 || pair.b < 0 || pair.b > 31) {
            Log::Warning("PhysicsSettings on '" + gameObject().Name() + "': layer pair (" +
                         std::to_string(pair.a) + ", " + std::to_string(pair.b) +
                         ") is outside 0 … 31 and was ignored");
            continue;
        }
        world->SetLayersInteract(pair.a, pair.b, false);
    }
}
