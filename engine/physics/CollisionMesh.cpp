#include "engine/physics/CollisionMesh.h"

#include <cmath>

#include <nlohmann/json.hpp>

std::string CollisionMesh::Validate() const {
    if (triangles.size() % 3 != 0)
        return "the triangle list length is not a multiple of 3";
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] >= vertices.size()) {
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) +
                   ", but there are only " + std::to_string(vertices.size()) + " vertices";
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return "vertex " + std::to_string(i) + " is not a finite number";
        }
    }
    return {};
}

std::shared_ptr<CollisionMesh> CollisionMesh::Quad() {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->path = "builtin:quad";
    mesh->vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::Cube() {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->path = "builtin:cube";
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // Two triangles per face, wound so that the face is seen from outside.
    mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                       2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::FromJson(const nlohmann::json& json, std::string& errorPointer,
                                                       std::string& error) {
    auto fail = [&](std::string pointer, std::string what) {
        errorPointer = std::move(pointer);
        error = std::move(what);
        return nullptr;
    };
    if (!json.is_object())
        return fail("", "expected an object with \"vertices\" and \"triangles\"");
    const auto v = json.find("vertices");
    if (v == json.end() || !v->is_array())
        return fail("/vertices", "expected an array of [x, y, z] points");
    const auto t = json.find("triangles");
    if (t == json.end() || !t->is_array())
        return fail("/triangles", "expected an array of vertex indices");
    auto mesh = std::make_shared<CollisionMesh>();
    for (size_t i = 0; i < v->size(); ++i) {
        const nlohmann::json& p = (*v)[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            return fail("/vertices/" + std::to_string(i), "expected [x, y, z] numbers");
        }
        mesh->vertices.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    for (size_t i = 0; i < t->size(); ++i) {
        const nlohmann::json& index = (*t)[i];
        if (!index.is_number_integer() || index.get<int64_t>() < 0) {
            return fail("/triangles/" + std::to_string(i), "expected a vertex index (a whole number from 0)");
        }
        const int64_t value = index.get<int64_t>();
        if (value >= static_cast<int64_t>(mesh->vertices.size())) {
            return fail("/triangles/" + std::to_string(i),
                        "index " + std::to_string(value) + " is past the last of " +
                            std::to_string(mesh->vertices.size()) + " vertices");
        }
        mesh->triangles.push_back(static_cast<uint32_t>(value));
    }
    if (mesh->triangles.size() % 3 != 0)
        return fail("/triangles", "the number of indices is not a multiple of 3");
    if (std::string problem = mesh->Validate(); !problem.empty())
        return fail("", problem);
    return mesh;
}
