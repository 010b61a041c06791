/*
 * Evaluates the colour curve of a particle's life and lists the settings' fields for loading and
 * saving.
 */
#include "engine/render/ParticleSettings.h"

#include <algorithm>
#include <array>

namespace {
// Same order as ParticleShape, so that a value's index finds its name.
constexpr std::array<const char*, 4> kShapeNames = {"point", "sphere", "hemisphere", "cone"};
}

std::span<const char* const> EnumNames(ParticleShape) {
    return kShapeNames;
}

// Expects keys in ascending time. Outside their range the first or last colour holds; between keys
// it blends linearly: with keys at 0.2 and 0.6, t = 0.3 gives f = 0.25. Two keys at the same time
// make a sudden step.
glm::vec4 ParticleSettings::ColorAt(float t) const {
    const auto& keys = colorOverLifetime;
    if (keys.empty())
        return glm::vec4(1.0f);
    if (t <= keys.front().time)
        return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // The span test avoids dividing by zero.
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return glm::mix(keys[i - 1].color, keys[i].color, std::clamp(f, 0.0f, 1.0f));
        }
    }
    return keys.back().color;
}

void ParticleSettings::VisitFields(FieldVisitor& v) {
    v.Field("duration", duration, kNotNegative);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startColor", startColor);
    v.Field("colorOverLifetime", colorOverLifetime);
    v.Field("endSize", endSize);
    v.Field("gravity", gravity);
    v.Field("drag", drag);
    v.Field("rateOverTime", rateOverTime, kNotNegative);
    v.Field("bursts", bursts);
    v.Field("shape", shape);
    v.Field("shapeRadius", shapeRadius, kNotNegative);
    v.Field("shapeAngle", shapeAngle);
    v.Field("worldSpace", worldSpace);
    v.Field("maxParticles", maxParticles, kParticleRange);
}
