/*
 * Registers the two pools under their class names, passing no execution order for either.
 */
#include "pools/PoolTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "pools/Pool.h"
#include "pools/UIPool.h"

void RegisterPoolTypes() {
    ComponentRegistry::Global().Register<Pool>("Pool");
    ComponentRegistry::Global().Register<UIPool>("UIPool");
}
