#pragma once
// Holds the mesh of its object. A MeshRenderer on the same object draws this mesh when it has none of
// its own; level tools (mesh merging, colliders) read and write the mesh here.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Mesh.h"

class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // shared with every holder of the same asset

    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("mesh", mesh);
    }
};
