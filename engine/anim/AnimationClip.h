#pragma once
// A keyframed clip: curves on nodes below the animator's object and on fields of their components.
//
// A curve names its node by a path of object names from the animator's object ("" is the object
// itself, "Hips/Torso/ArmL" a descendant) and one property:
//   position, scale   local position / scale (3 floats)
//   rotation          local rotation; keys are written as Euler degrees (engine convention) and
//                     interpolated as quaternions, so a key step must stay below 180 degrees
//   active            the node's own active flag (stepped: the key at or before the time wins)
//   color, alpha      the colour (4 floats) or its alpha of the first component on the node that
//                     declares a 4-float field "color" (UI images and texts)
//   Type.field        any declared bool / float / 2-, 3- or 4-float field of the component of that
//                     registered type on the node ("Image.fillAmount")
// Values between keys are interpolated (linear, smooth = ease in and out, or step); before the first
// key the first value holds, after the last key the last value.
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"

enum class AnimProperty { Position, Rotation, Scale, Active, Color, Alpha, Field };
enum class CurveInterpolation { Linear, Smooth, Step };
std::span<const char* const> EnumNames(CurveInterpolation);  // "linear", "smooth", "step"

struct AnimationKey {
    float time = 0.0f;      // seconds from the clip's start
    glm::vec4 value{0.0f};  // rotation: a quaternion stored as (x, y, z, w); bool: 0 or 1 in x
};

class AnimationCurve {
public:
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::string componentType;  // Field only
    std::string field;          // Field only
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<AnimationKey> keys;  // ascending time, at least one

    // The value at a time in seconds (clamped to the keys' range).
    glm::vec4 Sample(float time) const;
    bool IsRotation() const { return property == AnimProperty::Rotation; }
};

class AnimationClip final : public Asset {
public:
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;    // a looping clip wraps; a non-looping one holds its last frame
    float speed = 1.0f;   // playback rate of the clip itself (multiplies the state's speed)
    std::vector<AnimationCurve> curves;
};
