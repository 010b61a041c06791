#include "levelgen/MeshMerger.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

struct Piece {
    MeshFilter* holder;
    MeshRenderer* renderer;
    Collider* collider;
};

// The active pieces in hierarchy order (own object first), or an error naming the faulty object.
std::vector<Piece> CollectPieces(const GameObject& root, std::string& error) {
    std::vector<MeshFilter*> holders;
    root.GetComponentsInChildren(holders);
    std::vector<Piece> pieces;
    for (MeshFilter* holder : holders) {
        if (!holder->mesh)
            continue;
        GameObject& go = holder->gameObject();
        Piece piece{holder, go.GetComponent<MeshRenderer>(), go.GetComponent<Collider>()};
        if (!piece.renderer || !piece.collider) {
            error = "piece '" + MeshMerger::PathOf(go) + "' has no " + (piece.renderer ? "collider" : "MeshRenderer");
            return {};
        }
        pieces.push_back(piece);
    }
    if (pieces.empty())
        error = "no active object with a mesh below it";
    return pieces;
}

std::shared_ptr<CollisionMesh> CollisionFrom(const Mesh& mesh) {
    auto shape = std::make_shared<CollisionMesh>();
    shape->path = "MeshMerger (merged)";
    shape->vertices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices)
        shape->vertices.push_back(v.position);
    shape->triangles = mesh.indices;
    return shape;
}

}  // namespace

std::string MeshMerger::PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (Transform* t = object.transform().Parent(); t; t = t->Parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

void MeshMerger::Awake() {
    if (!Enabled())
        return;  // switched off in content: the pieces stay as they are (to compare, for instance)
    // The parent goes to the origin for the merge and back afterwards, whatever happens in between.
    // A merger at the top of its scene moves itself instead.
    Transform& mover = transform().Parent() ? *transform().Parent() : transform();
    const glm::vec3 remembered = mover.Position();
    mover.SetPosition(glm::vec3(0.0f));

    std::string error;
    const std::vector<Piece> pieces = CollectPieces(gameObject(), error);
    if (!error.empty()) {
        mover.SetPosition(remembered);
        Log::Error("MeshMerger on '" + PathOf(gameObject()) + "': " + error + "; nothing merged");
        return;
    }
    // Matrices relative to the merger: with the expected placement (merger at the origin now) this is
    // each piece's local-to-world matrix, and it stays exact should a parent be rotated after all.
    const glm::mat4 toMerger = transform().WorldToLocalMatrix();
    std::vector<Mesh::CombineEntry> entries;
    entries.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        entries.push_back({piece.holder->mesh.get(), toMerger * piece.holder->transform().LocalToWorldMatrix()});
        piece.renderer->SetEnabled(false);
        piece.collider->SetEnabled(false);
    }
    std::shared_ptr<Mesh> merged = Mesh::Combine(entries);
    merged->path = "MeshMerger " + PathOf(gameObject());

    // The merger's own object may be one of the pieces: its new parts are added beside the old ones.
    MeshFilter* holder = gameObject().AddComponent<MeshFilter>();
    holder->mesh = merged;
    MeshRenderer* renderer = gameObject().AddComponent<MeshRenderer>();
    renderer->mesh = merged;
    const MeshRenderer& first = *pieces.front().renderer;
    renderer->SetSharedMaterial(first.material ? first.material->Clone() : Material::Default());
    renderer->castShadows = first.castShadows;
    renderer->receiveShadows = first.receiveShadows;
    MeshCollider* collider = gameObject().AddComponent<MeshCollider>();
    collider->sharedMesh = CollisionFrom(*merged);

    mover.SetPosition(remembered);
}
