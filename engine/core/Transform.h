#pragma once
// Placement node: local position, rotation and scale under an optional parent.
// World values are computed from the parent chain on demand. Axes and Euler angles follow the
// world convention of engine/math/MathUtil.h (+X right, +Y up, +Z forward; degrees; Z, X, Y order).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

enum class Space { Self, World };

class Transform final : public Component {
public:
    glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& p) { localPosition = p; }
    glm::quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const glm::quat& r) { localRotation = glm::normalize(r); }
    glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& s) { localScale = s; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // The world scale, ignoring any rotation between levels.
    glm::vec3 LossyScale() const;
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
    glm::mat4 LocalToWorldMatrix() const;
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

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1.0f};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
};
