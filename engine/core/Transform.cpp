/*
 * Keeps the local values as the source of truth and derives the world values from them on demand.
 * World-space setters convert their argument to local values through the parent and then call
 * Changed, which marks the subtree stale. The next world read runs Refresh, which brings the
 * ancestors up to date first; the matrix and its inverse have flags of their own. These caches are
 * mutable, so even a const read may write to them.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"

glm::vec3 Transform::LocalEulerAngles() const {
    return Math::QuatToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation = Math::EulerToQuat(d);
    Changed();
}

// The version rises even when the node is already stale, so a watcher misses no change. Stopping
// there is enough for the subtree: had a node below been read since, its Refresh would have
// refreshed this node too.
void Transform::Changed() {
    ++version;
    if (stale)
        return;
    stale = true;
    for (Transform* c : children)
        c->Changed();
}

// The parent's Matrix() call refreshes the whole chain up to the root before this node is
// computed. The position goes through the parent's full matrix, while scales multiply per axis: 2
// above and 3 here give 6.
void Transform::Refresh() const {
    if (parent) {
        const glm::mat4& up = parent->Matrix();
        const WorldPlacement& above = parent->World();
        world.position = glm::vec3(up * glm::vec4(localPosition, 1.0f));
        world.rotation = glm::normalize(above.rotation * localRotation);
        world.scale = above.scale * localScale;
    } else {
        world.position = localPosition;
        world.rotation = localRotation;
        world.scale = localScale;
    }
    stale = false;
    matrixStale = true;
    inverseStale = true;
}

// Only called on a node that is not stale, whose ancestors are therefore not stale either: their
// matrices are those of their current values.
void Transform::RefreshMatrix() const {
    const glm::mat4 local = LocalMatrix();
    world.matrix = parent ? parent->Matrix() * local : local;
    matrixStale = false;
}

void Transform::SetPosition(const glm::vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as a local 2.
    localPosition = parent ? glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    Changed();
}

void Transform::SetRotation(const glm::quat& r) {
    // The world rotation is parent * local, so the local one is the parent's inverse * world.
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * r) : glm::normalize(r);
    Changed();
}

glm::vec3 Transform::EulerAngles() const {
    return Math::QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(Math::EulerToQuat(d));
}

// Both conversions depend only on the parent's placement, so neither call disturbs the other's
// result.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
void Transform::SetForward(const glm::vec3& d) {
    SetRotation(Math::LookRotation(d));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 d = worldPoint - Position();
    // A target at this node's own position gives no direction, so the rotation stays as it is.
    if (Math::ApproximatelyZero(d))
        return;
    SetRotation(Math::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.Position(), worldUp);
}

void Transform::Rotate(const glm::vec3& euler, Space relativeTo) {
    const glm::quat q = Math::EulerToQuat(euler);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the node's own axes; the world branch multiplies on
        // the left to turn about the world's.
        localRotation = glm::normalize(localRotation * q);
        Changed();
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
    const glm::quat q = glm::angleAxis(degrees * Math::kDeg2Rad, glm::normalize(axis));
    if (relativeTo == Space::Self) {
        localRotation = glm::normalize(localRotation * q);
        Changed();
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Translate(const glm::vec3& offset, Space relativeTo) {
    // A Self offset is rotated but not scaled: (0, 0, 1) moves the node one world unit forward
    // even when its scale is 2.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    if (stale)
        Refresh();
    // Tested after Refresh, because Refresh is what marks the inverse stale when the placement has
    // changed.
    if (inverseStale) {
        world.inverse = glm::inverse(Matrix());
        inverseStale = false;
    }
    return world.inverse;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(Matrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

// The node counts as its own child here, and SetParent relies on that to refuse a node as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent)
        return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot make '" + gameObject().Name() + "' a child of its own descendant");
        return;
    }
    if (newParent && newParent->gameObject().GetScene() != gameObject().GetScene()) {
        Log::Error("Cannot parent '" + gameObject().Name() + "' under an object of another scene");
        return;
    }
    // Read before the parent changes: afterwards these would be computed from the new parent, and
    // the old world placement would be lost.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    gameObject().ChangeParent(newParent);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. A zero parent axis gives
        // 0 instead of a division by zero.
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                                ps.z != 0 ? worldScale.z / ps.z : 0.0f));
    }
}

// Walks one name per level and takes the first child that matches, without going back to try a
// later sibling of the same name. An empty path gives this node itself, and a trailing slash is
// ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : node->children) {
            if (c->gameObject().Name() == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(node);
}

size_t Transform::SiblingIndex() const {
    if (!parent)
        return gameObject().GetScene() ? gameObject().GetScene()->RootIndexOf(gameObject()) : 0;
    const auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<size_t>(it - parent->children.begin());
}

// Does nothing on a root node, whose order is held by the scene.
void Transform::SetSiblingIndex(size_t index) {
    if (!parent)
        return;
    auto& c = parent->children;
    c.erase(std::find(c.begin(), c.end(), this));
    // The index is limited to the list's size after the removal: with three children, an index of
    // 9 becomes 2, which is the last place.
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(std::min(index, c.size())), this);
}
