#pragma once
// Private to engine/physics (and engine/nav's geometry gathering does not need it): the Bullet side
// of colliders, bodies and joints. Only .cpp files include this header; Bullet's include path is a
// private dependency of engine_physics, so nothing outside the module can.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ColliderShape.h"

class Collider;
class Joint;
class Rigidbody;
class Transform;
struct PhysicsBodyEntry;

// What a Bullet object stands for (its user index).
enum PhysicsObjectKind : int {
    kDetectObject = 1,  // a collider's own object: contacts and queries, never pushes
    kStaticObject = 2,  // a solid collider without a body: what dynamic bodies land on
    kBodyObject = 3,    // a Rigidbody's simulated body
};

// A detection or static object's second user index: whether its broadphase box must follow a new
// pose at the next update (set by the sync, cleared by the update).
enum PhysicsBoxState : int {
    kBoxCurrent = 0,
    kBoxStale = 1,
};

// Broadphase groups: queries look at detection objects only.
inline constexpr int kDetectGroup = 1 << 6;
inline constexpr int kSimGroup = 1 << 7;

struct alignas(16) PhysicsColliderEntry {
    BT_DECLARE_ALIGNED_ALLOCATOR();
    Collider* collider = nullptr;
    uint64_t serial = 0;  // registration order; a re-registered collider gets a new one
    ColliderShape shapeKey;
    bool hasShape = false;
    // What shapeKey was last checked against: the collider's own shape fields and its world scale.
    // While both are the same the shape is the same, and the collider is not asked for it again.
    glm::vec4 shapeFields{0.0f};
    glm::vec3 shapeScale{0.0f};
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // backs a concave mesh shape
    btCollisionObject detect;
    std::unique_ptr<btCollisionObject> solid;  // solid collider without a body
    bool detectInWorld = false;  // in the detection world, parked or not
    bool parked = false;         // kept in the detection world while its collider is disabled
    PhysicsBodyEntry* body = nullptr;
    int layer = 0;
    bool trigger = false;
    bool convexFallbackWarned = false;
    // The placement the detection object was last given: the transform's placement version and the
    // collider's centre then. While both are the same the pose is the same and is not computed again.
    uint64_t placementVersion = ~uint64_t{0};
    glm::vec3 placedCenter{0.0f};
    // The world rotation the detection object's basis was made from: while it is the same to the
    // bit, a move keeps the basis and only the origin is new.
    glm::quat placedRotation{1, 0, 0, 0};
    bool hasPlacedRotation = false;
    // The parent chain seen at the last sync, to notice re-parenting (a body above may change).
    std::array<const Transform*, 8> chain{};
    int chainLength = -1;
    // For sweeps: the pose at the previous step and how far the collider may move without one.
    btTransform previousPose;
    bool hasPreviousPose = false;
    bool posedThisStep = false;  // given a new pose since the last contact gathering
    float sweepDistance = 0.0f;
    bool convex = false;
    size_t keptAt = 0;  // its place among the kept entries while its collider is disabled
};

struct alignas(16) PhysicsBodyEntry {
    BT_DECLARE_ALIGNED_ALLOCATOR();
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without solid colliders
    std::unique_ptr<btRigidBody> body;
    std::vector<PhysicsColliderEntry*> solids;  // in the compound, in child order
    bool dirty = true;
    bool inWorld = false;
    bool jointed = false;  // a joint holds it: it must be in Bullet's world even with nothing solid
    bool kinematic = false;
    float mass = 0.0f;
    bool freezeRotation = false;
    int depth = 0;
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1, 0, 0, 0};
    bool hasWritten = false;
    size_t keptAt = 0;  // its place among the kept entries while its rigid body is disabled
};

struct PhysicsJointEntry {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    PhysicsBodyEntry* a = nullptr;
    PhysicsBodyEntry* b = nullptr;
};

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
