#pragma once
// How Rigidbody::AddForce and AddTorque read their vector.
#include <array>
#include <span>

enum class ForceMode {
    Force,           // newtons, applied over the next fixed step (mass matters)
    Impulse,         // an instant change of momentum, N·s (velocity change = impulse / mass)
    VelocityChange,  // an instant change of velocity, mass ignored
    Acceleration,    // units/s², applied over the next fixed step, mass ignored
};

inline std::span<const char* const> EnumNames(ForceMode) {
    static constexpr std::array<const char*, 4> names{"Force", "Impulse", "VelocityChange", "Acceleration"};
    return names;
}
