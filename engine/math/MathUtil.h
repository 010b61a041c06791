#pragma once
// Math the game needs beyond GLM: critically damped smoothing, rotate/move towards, look rotation,
// the world's Euler convention and "approximately zero" tests.
//
// World convention: +X right, +Y up, +Z forward (left-handed, as seen on screen). Euler angles are in
// degrees and applied Z first, then X, then Y, each about the world axes: q = qY * qX * qZ.
// A positive yaw turns +Z towards +X; a positive pitch tilts +Z downwards.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Math {

inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// The rotation that Euler angles (degrees, convention above) describe.
glm::quat EulerToQuat(const glm::vec3& eulerDegrees);
// Euler angles (degrees, each in [0, 360)) of a rotation, convention above.
glm::vec3 QuatToEuler(const glm::quat& rotation);

// A rotation whose +Z points along forward and whose +Y is as close to up as possible.
// A zero forward gives the identity; forward parallel to up picks another up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Angle in degrees between two rotations (0 … 180).
float Angle(const glm::quat& a, const glm::quat& b);
// Turns from towards to by at most maxDegrees (never overshoots; a negative step turns away).
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// Moves current towards target by at most maxDelta, never overshooting.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Critically damped spring towards target. velocity is the caller's state between calls;
// smoothTime is the approximate time to reach the target (clamped to at least 0.0001 s);
// maxSpeed caps the speed (infinity: no cap); deltaTime is the frame time in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);

// Linear interpolation with t clamped to 0 … 1.
float Lerp(float a, float b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Spherical interpolation of rotations with t clamped to 0 … 1.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
float Clamp01(float v);

// True when every component's magnitude is below kEpsilon (the vector is "no movement").
bool ApproximatelyZero(const glm::vec3& v);
bool ApproximatelyZero(const glm::vec2& v);
bool Approximately(float a, float b);

// Signed angle in degrees from a to b about axis (positive: turning a towards b about the axis is
// clockwise looking along the axis, as a positive yaw about +Y turns +Z towards +X).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

}  // namespace Math
