#pragma once
// Triangle geometry for mesh colliders and navigation-mesh building: vertices in the object's local
// space (world units before scaling) and triangles as index triples.
// Content: a JSON file {"vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...]}, or the
// built-in names "builtin:quad" (1×1 in X/Z, facing +Y) and "builtin:cube" (1×1×1, centred).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/AssetLoaders.h"
#include "engine/content/FieldReader.h"
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

class CollisionMesh final : public Asset {
public:
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;  // three indices per triangle, each < vertices.size()
    // Bumped by code that changes the geometry in place (the slicer refills a pooled piece's mesh):
    // shapes made from the mesh are made again, since the mesh itself is still the same object.
    uint32_t version = 0;

    size_t TriangleCount() const { return triangles.size() / 3; }
    // Empty when the data is usable, else what is wrong with it (for load errors).
    std::string Validate() const;

    static std::shared_ptr<CollisionMesh> Quad();
    static std::shared_ptr<CollisionMesh> Cube();
    // The file's declared form.
    struct File {
        std::vector<glm::vec3> vertices;
        std::vector<int> triangles;
        void VisitFields(FieldVisitor& v) {
            v.Field("vertices", vertices);
            v.Field("triangles", triangles);
        }
    };
    // Files named *.collision.json are checked as collision meshes by validate.
    static const AssetFileForm& FileForm();
    // Reads the JSON form with the content field reader; nullptr when any error was reported.
    static std::shared_ptr<CollisionMesh> FromJson(const nlohmann::json& json, FieldReader::Hooks& hooks);
};
