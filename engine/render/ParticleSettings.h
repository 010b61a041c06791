#pragma once
// Everything that decides how a particle system looks and moves, declared once for the component's
// fields and for particle presets ("particles/<name>.particles.json").
//
// Ranges are (min, max) pairs picked uniformly per particle with the engine's seeded randomness.
// Times in seconds, speeds in units per second, sizes in world units.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"

enum class ParticleShape { Point, Sphere, Hemisphere, Cone };
std::span<const char* const> EnumNames(ParticleShape);

struct ParticleBurst {
    float time = 0.0f;  // seconds after Play
    int count = 10;
    void VisitFields(FieldVisitor& v) {
        v.Field("time", time, kNotNegative);
        v.Field("count", count, kNotNegative);
    }
};

struct ColorKey {
    float time = 0.0f;  // 0 … 1 of the particle's life
    glm::vec4 color{1.0f};
    void VisitFields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("color", color);
    }
};

struct ParticleSettings {
    float duration = 1.0f;  // one cycle of emission
    bool looping = false;
    bool playOnAwake = true;  // plays every time the object is enabled (pooled effects replay)
    glm::vec2 startLifetime{1.0f, 1.0f};
    glm::vec2 startSpeed{2.0f, 4.0f};
    glm::vec2 startSize{0.2f, 0.3f};
    glm::vec4 startColor{1.0f};
    // The colour over each particle's life multiplies startColor; none: constant white.
    std::vector<ColorKey> colorOverLifetime;
    float endSize = 1.0f;       // size multiplier reached at the end of life
    glm::vec3 gravity{0.0f};    // world acceleration, e.g. (0, -9.81, 0)
    float drag = 0.0f;          // fraction of speed lost per second
    float rateOverTime = 0.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.1f;  // particles start this far out at most
    float shapeAngle = 25.0f;  // cone half-angle in degrees, around the object's +Z
    bool worldSpace = true;    // false: particles move with the object
    int maxParticles = 500;  // room for them is made when the system starts
    static constexpr FieldRange kParticleRange{0.0, 100'000.0};

    // Colour multiplier at life fraction t (0 … 1).
    glm::vec4 ColorAt(float t) const;
    void VisitFields(FieldVisitor& v);
};
