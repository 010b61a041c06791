#pragma once
// Writes a "scene" trace line (with its build index) whenever a scene has been loaded.
#include "engine/core/EngineSystem.h"

class TraceSceneSystem final : public EngineSystem {
public:
    void OnSceneLoaded(Scene& scene) override;
};
