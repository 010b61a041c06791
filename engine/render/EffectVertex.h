#pragma once
// A vertex of the camera-facing geometry that particles and trails build every drawn frame
// (world position, texture coordinate, colour). Three vertices per triangle, no index.
#include <glm/glm.hpp>

struct EffectVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// What an effect needs to know about the camera to face it.
struct EffectView {
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
};
