/*
 * Enters the two navigation components in the global component registry, each under its own class
 * name.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

void RegisterNavTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshAgent>("NavMeshAgent");
}
