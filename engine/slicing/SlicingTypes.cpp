/*
 * Enters the slicing components in the global registry, each under its class name; it has to run
 * before those names are looked up.
 */
#include "engine/slicing/SlicingTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/slicing/Sliceable.h"
#include "engine/slicing/SlicedPiece.h"
#include "engine/slicing/Slicer.h"

void RegisterSlicingTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Slicer>("Slicer");
    registry.Register<Sliceable>("Sliceable");
    registry.Register<SlicedPiece>("SlicedPiece");
}
