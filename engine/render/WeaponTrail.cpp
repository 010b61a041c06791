/*
 * Draws the band swept by a blade, from the world positions of its base and tip. Sample stores one
 * pair per LateUpdate while emitting and drops those past their life; BuildGeometry joins
 * successive pairs into quads that fade with age. Both share lastTime, the moment of the last
 * sample, as the clock for ages.
 */
#include "engine/render/WeaponTrail.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void WeaponTrail::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("baseOffset", baseOffset);
    v.Field("tipOffset", tipOffset);
    v.Field("time", time);
    v.Field("color", color);
    v.Field("emit", emit);
    v.Field("material", material);
}

void WeaponTrail::OnEnable() {
    Sets().Of<WeaponTrail>().Add(*this);
}
void WeaponTrail::OnDisable() {
    Sets().Of<WeaponTrail>().Remove(*this);
    // Cleared so that a re-enabled trail does not stretch a band from its old place.
    samples.clear();
}
const std::vector<WeaponTrail*>& WeaponTrail::AllEnabled() {
    return Engine::EnabledOfCurrent<WeaponTrail>();
}

void WeaponTrail::SetEmission(bool on) {
    // A band started again must not join the place where the last one stopped.
    if (on && !emit)
        samples.clear();
    emit = on;
}

void WeaponTrail::LateUpdate() {
    Sample(Time::Now());
}

void WeaponTrail::Sample(double now) {
    const double life = std::max(time, 1e-3f);
    std::erase_if(samples, [&](const BladeSample& s) { return now - s.time > life; });
    // Set before the emit check, so the band keeps ageing after emission stops.
    lastTime = now;
    if (!emit)
        return;
    const Transform& t = transform();
    samples.push_back({t.TransformPoint(baseOffset), t.TransformPoint(tipOffset), now});
}

// The view is unused because the blade itself gives the band its width and facing.
void WeaponTrail::BuildGeometry(const EffectView&, std::vector<EffectVertex>& out) const {
    if (samples.size() < 2)
        return;
    const double life = std::max(time, 1e-3f);
    auto colourAt = [&](const BladeSample& s, float& age) {
        age = std::clamp(static_cast<float>((lastTime - s.time) / life), 0.0f, 1.0f);
        // Only alpha fades: with a life of 0.3 s, a sample 0.1 s old keeps two thirds of it.
        return glm::vec4(glm::vec3(color), color.a * (1.0f - age));
    };
    for (size_t i = 1; i < samples.size(); ++i) {
        const BladeSample& s0 = samples[i - 1];
        const BladeSample& s1 = samples[i];
        float a0 = 0, a1 = 0;
        const glm::vec4 c0 = colourAt(s0, a0), c1 = colourAt(s1, a1);
        // Across the band u runs from 0 at the base to 1 at the tip, and v is the age.
        const EffectVertex b0{s0.base, {0, a0}, c0}, t0{s0.tip, {1, a0}, c0}, t1{s1.tip, {1, a1}, c1},
            b1{s1.base, {0, a1}, c1};
        out.insert(out.end(), {b0, t0, t1, b0, t1, b1});
    }
}
