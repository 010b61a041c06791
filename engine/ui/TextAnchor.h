/*
 * Names the nine places text can take in its rectangle and turns each into a horizontal and a
 * vertical fraction.
 */
#pragma once
// Where text sits in its rectangle.
#include <span>

// The order carries meaning: value % 3 is the column and value / 3 the row. MiddleRight is 5,
// giving AnchorX 1 and AnchorY 0.5.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Names must stay in the enum's order.
inline std::span<const char* const> EnumNames(TextAnchor) {
    static constexpr const char* kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                             "MiddleLeft", "MiddleCenter", "MiddleRight",
                                             "LowerLeft",  "LowerCenter",  "LowerRight"};
    return kNames;
}

// 0 left / upper, 0.5 centre, 1 right / lower.
inline float AnchorX(TextAnchor a) {
    return float(int(a) % 3) * 0.5f;
}
inline float AnchorY(TextAnchor a) {
    return float(int(a) / 3) * 0.5f;
}
