#include "flow/FlowTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "flow/EventManager.h"

void RegisterFlowTypes() {
    // The bus delivers before every other per-frame step.
    ComponentRegistry::Global().Register<EventManager>("EventManager", -1000);
}
