/*
 * Reports each loaded scene to the trace by build index.
 */
#include "app/TraceSceneSystem.h"

#include "engine/content/Trace.h"
#include "engine/core/Scene.h"

void TraceSceneSystem::OnSceneLoaded(Scene& scene) {
    Trace::SceneLoaded(scene.BuildIndex());
}
