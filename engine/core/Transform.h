#pragma once
// Placement node: local position, rotation and scale under an optional parent.
// World values are computed from the parent chain when first asked for after a change and kept until
// the next change of this node, an ancestor or the parent (a change marks the node and everything
// under it; what is already marked stays so, so a change costs at most the nodes it newly marks).
// The world matrix is made only when something asks for it (a matrix, a point, a child's placement):
// a root node read for its position and rotation alone, as physics does, never builds one.
// Axes and Euler angles follow the world convention of engine/math/MathUtil.h (+X right, +Y up,
// +Z forward; degrees; Z, X, Y order).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

enum class Space { Self, World };

class Transform final : public Component {
public:
    glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition = p;
        Changed();
    }
    glm::quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const glm::quat& r) {
        localRotation = glm::normalize(r);
        Changed();
    }
    glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& s) {
        localScale = s;
        Changed();
    }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const { return World().position; }
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const { return World().rotation; }
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // The world scale, ignoring any rotation between levels.
    glm::vec3 LossyScale() const { return World().scale; }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Forward() const;  // world +Z of this node
    glm::vec3 Up() const;       // world +Y
    glm::vec3 Right() const;    // world +X
    // Turns the node so that forward points along the given world direction.
    void SetForward(const glm::vec3& direction);

    // Turns +Z towards the world point, with +Y as close to worldUp as possible.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    // Rotates by Euler angles (degrees) about the node's own axes or the world's.
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const glm::vec3& offset, Space relativeTo = Space::Self);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const { return Matrix(); }
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
    glm::vec3 TransformDirection(const glm::vec3& localDirection) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& worldDirection) const;

    Transform* Parent() const { return parent; }
    // Reparents; with worldPositionStays the world placement is kept, else the local values are.
    // Refuses (and logs) a parent inside this node's own subtree.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t ChildCount() const { return children.size(); }
    Transform* GetChild(size_t index) const { return children.at(index); }
    const std::vector<Transform*>& Children() const { return children; }
    // A descendant by name or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // Changes whenever this node's world placement may have changed (its own local values, an
    // ancestor's, or its parent): whoever keeps something derived from the placement compares this
    // with the value it saw when it last read the placement.
    uint64_t PlacementVersion() const { return version; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;

    // The world values, computed together (with the same arithmetic as walking the chain each time);
    // the matrix and its inverse when first asked for.
    struct WorldPlacement {
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
    };
    const WorldPlacement& World() const {
        if (stale)
            Refresh();
        return world;
    }
    const glm::mat4& Matrix() const {
        if (stale)
            Refresh();
        if (matrixStale)
            RefreshMatrix();
        return world.matrix;
    }
    void Refresh() const;
    void RefreshMatrix() const;
    // The local values or the parent changed: this node and its subtree compute their world values
    // anew. A stale node's subtree is stale already (refreshing a node refreshes its ancestors first).
    void Changed();

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1.0f};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    mutable WorldPlacement world;
    mutable bool stale = true;
    mutable bool matrixStale = true;
    mutable bool inverseStale = true;
    uint64_t version = 0;
};
