/*
 * Evaluates a curve at a given time: Sample clamps to the first or last key, or else finds the two
 * keys around the time and passes their values and the fraction between them to Interpolate, which
 * blends them by the curve's mode and property.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace {
constexpr const char* kInterpolationNames[] = {"linear", "smooth", "step"};
glm::vec4 Interpolate(const AnimationCurve& curve, const glm::vec4& a, const glm::vec4& b, float t) {
    if (curve.interpolation == CurveInterpolation::Step || curve.property == AnimProperty::Active)
        return a;
    // Ease in and out: t 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    if (curve.interpolation == CurveInterpolation::Smooth)
        t = t * t * (3.0f - 2.0f * t);
    if (curve.IsRotation()) {
        // glm's constructor takes w first, while the keys store it last.
        const glm::quat qa(a.w, a.x, a.y, a.z);
        const glm::quat qb(b.w, b.x, b.y, b.z);
        const glm::quat q = glm::slerp(qa, qb, t);
        return {q.x, q.y, q.z, q.w};
    }
    return a + (b - a) * t;
}
}  // namespace

glm::vec4 AnimationCurve::Sample(float time) const {
    if (keys.empty())
        return glm::vec4(0.0f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // First key after time; keys are few per curve, but clips can be long, so search.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& k) { return t < k.time; });
    // The two range checks above ensure that next is neither begin nor end, so both neighbours
    // exist.
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return Interpolate(*this, a.value, b.value, t);
}

std::span<const char* const> EnumNames(CurveInterpolation) {
    return kInterpolationNames;
}
