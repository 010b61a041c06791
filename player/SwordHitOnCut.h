#pragma once
// The saber's hook into the slicing kit: every cut of the Slicer beside it takes a "SwordHit" effect
// from the world pool and shows it at the cut point.
#include "engine/core/Component.h"

class SwordHitOnCut final : public Component {
public:
    void Awake() override;
};
