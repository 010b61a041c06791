#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

Transform& Component::transform() const {
    return owner->transform();
}

void Component::SetEnabled(bool value) {
    if (enabled == value)
        return;
    enabled = value;
    Lifecycle::OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && owner->ActiveInHierarchy();
}

void Component::VisitFields(FieldVisitor& visitor) {
    visitor.Field("enabled", enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner->ActiveInHierarchy() || !Lifecycle::Runs(*owner)) {
        Log::Warning("Routine not started: '" + owner->Name() + "' is inactive");
        return {};
    }
    Engine& engine = Engine::Instance();
    return engine.Routines().Start(*this, std::move(routine), engine.GetTime().frameCount);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current())
        e->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::Current())
        e->Routines().StopAll(*this);
}
