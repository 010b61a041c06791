#pragma once
// Deep copies of object trees (Instantiate).
class GameObject;
class Scene;
class Transform;

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Cloner {
public:
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
    };
    // Copies original's tree into target. The copy's root is named "<name>(Clone)". With a parent,
    // the original's local placement is kept unless worldSpace; without one, its world placement.
    // With at, the copy is placed there (world values) before its creation steps.
    // In a running scene the copy's creation steps run before this returns.
    static GameObject& Clone(const GameObject& original, Scene& target, Transform* parent, bool worldSpace,
                             const Placement* at = nullptr);

private:
    struct Pass;
    static GameObject& CopyNode(Pass& pass, const GameObject& source, Transform* parent);
};
