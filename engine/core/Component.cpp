/*
 * Resolves a component's surroundings on demand: calls climb from the owner to its scene and from
 * there to the engine, and none of that is cached. Enable changes go to Lifecycle, routines to the
 * engine's scheduler with this component as their owner.
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

Transform& Component::transform() const {
    return owner->transform();
}

Engine* Component::GetEngine() const {
    // A missing owner or scene yields nullptr, which the stop methods take as nothing to stop.
    const Scene* scene = owner ? owner->GetScene() : nullptr;
    return scene ? scene->Owner() : nullptr;
}

ComponentSets& Component::Sets() const {
    Engine* engine = GetEngine();
    assert(engine && "component sets are an engine's: the component is in a template scene");
    return engine->Sets();
}

void Component::SetEnabled(bool value) {
    // Setting the same value again must not repeat the enable or disable handling.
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
    // Past this check the engine is dereferenced without a null test.
    if (!owner->ActiveInHierarchy() || !Lifecycle::Runs(*owner)) {
        Log::Warning("Routine not started: '" + owner->Name() + "' is inactive");
        return {};
    }
    Engine& engine = *GetEngine();  // a running scene's
    return engine.Routines().Start(*this, std::move(routine), engine.GetTime().frameCount);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = GetEngine())
        e->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = GetEngine())
        e->Routines().StopAll(*this);
}
