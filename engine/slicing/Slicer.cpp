/*
 * Turns a trigger contact into a cut: the contact yields a world plane, the plane is slid into the
 * prop, and Cut splits the prop's mesh and dresses two pooled objects as the halves. The halves
 * are built in scratch meshes owned by the slicer and reach the pieces only by a swap once the cut
 * is accepted. Pieces carry a Sliceable themselves, so a piece can come back as the prop of a
 * later cut, and the pool code must keep it apart from the two being filled.
 */
#include "engine/slicing/Slicer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Sliceable.h"
#include "engine/slicing/SlicedPiece.h"

namespace {

// The piece's collision mesh follows its drawn mesh (vector capacity reused from cut to cut); it is
// the same mesh object from cut to cut, so its version tells the physics world to make the shape again.
void CopyShape(const Mesh& mesh, CollisionMesh& shape) {
    shape.vertices.clear();
    // Copied one for one and in order, so the drawn mesh's indices fit the shape unchanged.
    for (const MeshVertex& v : mesh.vertices)
        shape.vertices.push_back(v.position);
    shape.triangles.assign(mesh.indices.begin(), mesh.indices.end());
    ++shape.version;
}

}  // namespace

void Slicer::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("localPlaneNormal", localPlaneNormal);
    v.Field("separationSpeed", separationSpeed);
    v.Field("liftSpeed", liftSpeed);
    v.Field("pieceCapacity", pieceCapacity);
    v.Field("recutDelay", recutDelay);
}

void Slicer::OnTriggerEnter(Collider& other) {
    Sliceable* prop = other.gameObject().GetComponent<Sliceable>();
    if (!prop || !prop->IsActiveAndEnabled())
        return;
    // A negative cutTime marks a placed prop, which has no delay. With the default 0.3, a piece
    // made at 10.0 ignores a contact at 10.2 and can be cut at 10.4.
    if (prop->cutTime >= 0.0 && Time::Now() - prop->cutTime < recutDelay)
        return;
    glm::vec3 point, normal;
    Plane(point, normal);
    Cut(*prop, IntoProp(*prop, point, normal), normal);
}

glm::vec3 Slicer::IntoProp(const Sliceable& prop, const glm::vec3& point, const glm::vec3& normal) {
    const MeshRenderer* renderer = prop.gameObject().GetComponent<MeshRenderer>();
    if (!renderer)
        return point;
    // The contact starts at the blade's edge, before the blade's middle reaches the prop: the plane
    // keeps its angle and slides along its normal into the middle part of the prop.
    const Bounds box = renderer->WorldBounds();
    const glm::vec3 n = glm::normalize(normal);
    // Half the box's depth along n, times the share. For n = (1, 0, 0) and a half width of 0.5,
    // reach is 0.3: a point 0.5 from the centre moves back to 0.3, while one at 0.1 stays where it
    // is.
    const float reach = glm::dot(glm::abs(n), box.extents) * kIntoPropShare;
    const float offset = glm::dot(point - box.center, n);
    return point - n * (offset - std::clamp(offset, -reach, reach));
}

void Slicer::Plane(glm::vec3& point, glm::vec3& normal) const {
    const Collider* trigger = gameObject().GetComponent<Collider>();
    // Without a collider on this object the plane passes through the object's own position.
    point = trigger ? trigger->WorldCenter() : transform().Position();
    normal = glm::normalize(transform().TransformDirection(localPlaneNormal));
}

GameObject& Slicer::MakePiece() {
    GameObject& go = GetEngine()->CreateObject("SlicedPiece");
    // Kept inactive until Cut has given it a shape, a placement and a mass; an inactive piece is
    // also what TakePiece regards as free.
    go.SetActive(false);
    auto mesh = std::make_shared<Mesh>();
    mesh->path = "SlicedPiece";
    // Filter and renderer share one mesh, so the vertices Cut swaps in through the filter are the
    // ones drawn.
    go.AddComponent<MeshFilter>()->mesh = mesh;
    go.AddComponent<MeshRenderer>()->mesh = mesh;
    auto* collider = go.AddComponent<MeshCollider>();
    collider->convex = true;
    collider->sharedMesh = std::make_shared<CollisionMesh>();
    collider->sharedMesh->path = "SlicedPiece";
    go.AddComponent<Rigidbody>();
    go.AddComponent<Sliceable>();
    go.AddComponent<SlicedPiece>();
    pieces.push_back(&go);
    return go;
}

// Prefers an idle piece, then a new one, then the oldest in play. `keep` is the prop being cut,
// which may be a pool piece whose mesh is still being read; `alsoKeep` stops both halves from
// landing in the same object. Returns null when no piece is left after these exclusions, which Cut
// treats as a refusal.
GameObject* Slicer::TakePiece(const GameObject* keep, const GameObject* alsoKeep) {
    for (GameObject* go : pieces) {
        if (!go->ActiveSelf() && go != keep && go != alsoKeep)
            return go;
    }
    // At least two, because one cut needs two pieces at once.
    if (static_cast<int>(pieces.size()) < std::max(pieceCapacity, 2))
        return &MakePiece();
    GameObject* oldest = nullptr;
    for (GameObject* go : pieces) {
        if (go == keep || go == alsoKeep)
            continue;
        if (!oldest || go->GetComponent<SlicedPiece>()->madeAt < oldest->GetComponent<SlicedPiece>()->madeAt)
            oldest = go;
    }
    return oldest;
}

bool Slicer::Cut(Sliceable& prop, const glm::vec3& planePoint, const glm::vec3& planeNormal) {
    const MeshRenderer* renderer = prop.gameObject().GetComponent<MeshRenderer>();
    const Mesh* source = renderer ? renderer->DrawnMesh() : nullptr;
    // Picking comes before the checks but rewrites no piece; a refused cut can at most leave new
    // idle pieces in the pool for a later one.
    GameObject* a = TakePiece(&prop.gameObject(), nullptr);
    GameObject* b = TakePiece(&prop.gameObject(), a);
    if (!source || !a || !b || glm::length(planeNormal) <= 0.0f)
        return false;
    // The plane in the prop's own space: points by the inverse placement, the normal by its transpose.
    const Transform& placement = prop.transform();
    const glm::mat4 toWorld = placement.LocalToWorldMatrix();
    const glm::vec3 localPoint = glm::inverse(toWorld) * glm::vec4(planePoint, 1.0f);
    // For a local point x, dot(n, M·x) equals dot(transpose(M)·n, x), so the transpose keeps the
    // plane true under uneven scale: with scale (2, 1, 1), the normal (1, 1, 0) becomes (2, 1, 0).
    // Slice normalises the length.
    const glm::vec3 localNormal = glm::transpose(glm::mat3(toWorld)) * planeNormal;
    for (auto& half : halves) {
        if (!half)
            half = std::make_unique<Mesh>();
    }
    if (!MeshSlicer::Slice(*source, localPoint, localNormal, prop.capColor, *halves[0], *halves[1]))
        return false;
    // The determinant turns local volume into world volume: scale (2, 1, 1) makes a local 0.5 into
    // 1.0. A mirrored placement has a negative determinant, hence the absolute value.
    const float scale = std::abs(glm::determinant(glm::mat3(toWorld)));
    const float volumes[2] = {MeshSlicer::Volume(*halves[0]) * scale, MeshSlicer::Volume(*halves[1]) * scale};
    // The default 0.2 gives 0.008 cubic units, so a half of 0.005 refuses the whole cut.
    const float smallest = prop.minimumSize * prop.minimumSize * prop.minimumSize;
    if (volumes[0] < smallest || volumes[1] < smallest)
        return false;
    // Kept: the halves move into the pieces, whose old storage is the next cut's room.
    Mesh& front = *a->GetComponent<MeshFilter>()->mesh;
    Mesh& back = *b->GetComponent<MeshFilter>()->mesh;
    for (int i = 0; i < 2; ++i) {
        Mesh& drawn = i == 0 ? front : back;
        drawn.vertices.swap(halves[i]->vertices);
        drawn.indices.swap(halves[i]->indices);
        // The swap moves only the vectors, so the mark Slice put on the scratch mesh does not come
        // along, and the piece's own mesh has to be marked.
        drawn.MarkChanged();
    }

    const glm::vec3 n = glm::normalize(planeNormal);
    const Rigidbody* body = prop.gameObject().GetComponent<Rigidbody>();
    const glm::vec3 carried = body ? body->Velocity() : glm::vec3(0.0f);
    const double now = Time::Now();
    // From here on this local array hides the member of the same name: these are the two objects,
    // not the scratch meshes.
    GameObject* halves[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        GameObject& go = *halves[i];
        const float side = i == 0 ? 1.0f : -1.0f;
        go.SetActive(false);  // a piece taken back early registers afresh below
        go.SetLayer(prop.gameObject().Layer());
        // The halves are still in the prop's local coordinates, so they take over its world
        // placement, including any scale from its parents.
        go.transform().SetPositionAndRotation(placement.Position(), placement.Rotation());
        go.transform().SetLocalScale(placement.LossyScale());
        auto* r = go.GetComponent<MeshRenderer>();
        r->SetSharedMaterial(renderer->material);
        r->castShadows = renderer->castShadows;
        auto* collider = go.GetComponent<MeshCollider>();
        CopyShape(i == 0 ? front : back, *collider->sharedMesh);
        auto* rb = go.GetComponent<Rigidbody>();
        // A half of 0.5 cubic units at density 60 weighs 30; the floor keeps slivers from getting
        // a mass near zero.
        rb->mass = std::max(0.05f, prop.density * volumes[i]);
        rb->SetVelocity(carried + n * (side * separationSpeed) + glm::vec3(0, liftSpeed, 0));
        rb->SetAngularVelocity(glm::cross(n, glm::vec3(0, 1, 0) + n * 0.3f) * (2.0f * side));
        // A recycled piece still holds the settings of the prop it last came from, so each one is
        // overwritten.
        auto* again = go.GetComponent<Sliceable>();
        again->minimumSize = prop.minimumSize;
        again->density = prop.density;
        again->pieceLifetime = prop.pieceLifetime;
        again->capColor = prop.capColor;
        again->cutTime = now;
        auto* piece = go.GetComponent<SlicedPiece>();
        piece->currentLifetime = prop.pieceLifetime;
        piece->madeAt = now;
        // Switched on last, so the piece enters play with its shape, mass and speed already set.
        go.SetActive(true);
    }
    const glm::vec3 centre = renderer->WorldBounds().center;
    // If the prop was itself a pool piece, this also frees it for reuse.
    prop.gameObject().SetActive(false);
    if (onCut)
        onCut(centre - n * glm::dot(centre - planePoint, n), n);
    return true;
}
