/*
 * Helpers for rotations, smoothing and interpolation that keep no state of their own; what
 * SmoothDamp must remember between calls lives in the caller's velocity. Angles enter and leave in
 * degrees and are radians only inside. EulerToQuat and QuatToEuler share one rotation order, so a
 * change to either must be made in both.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Math {

glm::quat EulerToQuat(const glm::vec3& e) {
    const glm::quat qx = glm::angleAxis(e.x * kDeg2Rad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(e.y * kDeg2Rad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(e.z * kDeg2Rad, glm::vec3(0, 0, 1));
    // A quaternion product applies its rightmost factor first, hence Z, then X, then Y.
    return qy * qx * qz;
}

static float Wrap360(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270 below.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0)
        d += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which is outside the range;
    // anything this close to a full turn becomes 0.
    if (d >= 360.0f - 1e-4f)
        d = 0.0f;
    return d;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz. Row 1 column 2 of R is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // asin gives -90 to 90 degrees, so after wrapping the pitch is in 0 … 90 or from 270 up.
    float x = std::asin(sx);
    float y, z;
    // Here both arguments of each atan2 carry the factor cos(x), which cancels out. Close to a
    // pitch of ±90 degrees that factor nears zero and the quotients lose their meaning.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // With no roll the first column of R is (cos y, 0, -sin y), from which the yaw was just
        // read.
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < kEpsilon)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < kEpsilon) {
        // Looking straight along up: any right axis will do; keep it stable.
        x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1), z);
    }
    // up need not be perpendicular to forward, so the cross product can be shorter than 1. The
    // next one, of two perpendicular unit vectors, needs no scaling.
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap keeps
    // rounding above 1 out of acos.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Rotations less than about 0.16 degrees apart count as equal.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Also avoids a division by zero below. Nearly equal rotations land on to exactly, even with a
    // step of 0.
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and a step of 30, t is 1/3.
    const float t = std::min(1.0f, maxDegrees / angle);
    return glm::normalize(glm::slerp(from, to, t));
}

float MoveTowards(float current, float target, float maxDelta) {
    // A negative maxDelta never passes this test, so the value then moves away from the target.
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters for a negative maxDelta, where d / dist would otherwise divide by
    // zero.
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    // The speed cap works by limiting the distance the spring sees: a maxSpeed of 10 and a
    // smoothTime of 0.3 let it pull over at most 3 units.
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // The spring comes to rest with velocity 0; the test on deltaTime keeps 0 / 0 from storing
        // a NaN.
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    const glm::vec3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Limits the length, not each axis, so the direction is kept. With an infinite maxSpeed the
    // test is false and nothing is scaled.
    if (len > maxChange && len > 0.0f)
        change = change / len * maxChange;
    const glm::vec3 moved = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = moved + (change + temp) * exp;
    // Positive once the output lies beyond the target as seen from current.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : glm::vec3(0.0f);
    }
    return output;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

bool ApproximatelyZero(const glm::vec3& v) {
    return std::abs(v.x) < kEpsilon && std::abs(v.y) < kEpsilon && std::abs(v.z) < kEpsilon;
}
bool ApproximatelyZero(const glm::vec2& v) {
    return std::abs(v.x) < kEpsilon && std::abs(v.y) < kEpsilon;
}
bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000, and never falls below 8e-6, so
    // that numbers near zero can still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < kEpsilon || lt < kEpsilon)
        return 0.0f;
    const glm::vec3 a = from / lf, b = to / lt;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * kRad2Deg;
    // acos gives no sign, so the side of the axis the cross product points to decides. From +Z to
    // +X about +Y it points along +Y, giving +90.
    return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

}  // namespace Math
