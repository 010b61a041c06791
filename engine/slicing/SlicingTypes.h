#pragma once
// Registers the slicing module's component types (Slicer, Sliceable, SlicedPiece). Call once at start-up.
void RegisterSlicingTypes();
