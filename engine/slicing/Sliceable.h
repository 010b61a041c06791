#pragma once
// Marks a prop that a Slicer cuts: a closed convex mesh drawn by the MeshRenderer on the same object
// (a box crate, a cylinder barrel or pillar, a fence plank). A cut hides the prop and puts two falling
// pieces in its place, which are sliceable again while both halves of a further cut would keep at
// least minimumSize³ of volume.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

class Sliceable final : public Component {
public:
    float minimumSize = 0.2f;                        // world units: a cut leaving less than its cube is refused
    float density = 60.0f;                           // kilograms per cubic unit, for the pieces' mass
    float pieceLifetime = 4.0f;                      // seconds before a piece is taken back
    glm::vec4 capColor{1.0f, 0.92f, 0.8f, 1.0f};     // the cut faces' vertex colour (times the material)

    // When this object was made by a cut (Time::Now), or a negative value for a placed prop.
    double cutTime = -1.0;

    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("minimumSize", minimumSize);
        v.Field("density", density);
        v.Field("pieceLifetime", pieceLifetime);
        v.Field("capColor", capColor);
    }
};
