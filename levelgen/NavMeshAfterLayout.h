#pragma once
// Builds the navigation mesh of the NavMeshSurface on its object in its start step. On a level
// that carries a LevelGenerator, put it after the generator (whose start step builds the layout)
// and give the surface buildOnEnable false: the mesh is then made once, over the finished level.
#include "engine/core/Component.h"

class NavMeshAfterLayout final : public Component {
public:
    void Start() override;
};
