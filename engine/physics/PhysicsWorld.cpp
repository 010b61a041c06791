// The physics world over Bullet.
//
// Sections:
//   1. Impl: the Bullet world, the registries, the pair filter
//   2. Registration of colliders, bodies and joints
//   3. Shapes
//   4. Sync (transforms → Bullet) and write-back (Bullet → transforms)
//   5. Joints
//   6. Contact reports (gather, sweep, compare with the previous step, deliver)
//   7. Queries
//
// Every collider has its own detection object (never pushes anything; used for trigger contacts and
// queries). Solid colliders also take part in the simulation: as a static object when they have no
// body, else as a child of their body's compound shape. Detection objects live in a collision world
// of their own, apart from the simulation's, so that neither broadphase ever searches the other's
// objects (no pair between them can matter). A pair filter on each keeps only the pairs that
// matter: detection pairs that can report a contact, and simulation pairs whose layers interact.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SimulationBroadphase.h"
#include "engine/physics/SphereCollider.h"

namespace {

// Points closer than this count as touching (Bullet keeps manifold points a little apart too).
constexpr float kTouchDistance = 1e-4f;
// Moves longer than this in one step are teleports (placement by code), not sweeps.
constexpr float kMaxSweepDistance = 5.0f;
// Room kept for contact pairs: this many per registered collider, and at least kMinContactRoom.
// Play stays far below it (a split's children touch the blade and a few neighbours at most), so the
// lists grow when colliders are registered at load, not in the frame a crowd presses together.
constexpr size_t kContactRoomPerCollider = 2;
constexpr size_t kMinContactRoom = 64;

// Capacity for at least n, and twice that when it must grow: registering one by one stays linear,
// and objects first shown in play (the finish line and its coins) register into room already made.
template <typename Vector>
void KeepRoom(Vector& v, size_t n) {
    if (v.capacity() < n)
        v.reserve(2 * n);
}

struct ContactPair {
    uint64_t sa = 0, sb = 0;  // registration serials, sa < sb
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool operator<(const ContactPair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
    bool operator==(const ContactPair& o) const { return sa == o.sa && sb == o.sb; }
};

ContactPair MakePair(const PhysicsColliderEntry& x, const PhysicsColliderEntry& y) {
    if (x.serial < y.serial)
        return {x.serial, y.serial, x.collider, y.collider};
    return {y.serial, x.serial, y.collider, x.collider};
}

btTransform Pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

btTransform ColliderPose(const Collider& c) {
    return Pose(c.WorldCenter(), c.WorldRotation());
}

btTransform BodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    return Pose(t.Position(), t.Rotation());
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Before a query only the colliders it can find are synced (by their current layer and trigger
// flag); the others are brought up to date at the next step or by a query that can find them.
bool QueryCanFind(const Collider& c, uint32_t layerMask, bool includeTriggers) {
    return LayerMask::Contains(layerMask, c.Layer()) && (includeTriggers || !c.isTrigger);
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Impl
// ---------------------------------------------------------------------------------------------

// Bullet's world with the broadphase boxes updated only for what moved: simulated bodies (Bullet
// moves them) and detection or static objects whose pose or shape changed since their last update
// (flagged by the sync). Objects left alone settle into the broadphase's tree of fixed objects, which
// a moving object's search walks without re-inserting anything. The pairs found are the same: an
// unmoved object's box is the same box.
//
// A body without solid colliders (it only carries triggers, or nothing) can meet nothing in the
// simulation: its box is never updated, so it settles into the fixed tree where it was added and
// costs a moving object's search nothing more than any still object.
template <typename World>
struct MovedOnly final : World {
    using World::World;
    void updateAabbs() override {
        for (int i = 0; i < this->m_collisionObjects.size(); ++i) {
            btCollisionObject* o = this->m_collisionObjects[i];
            if (o->getUserIndex() == kBodyObject) {
                if (o->isActive() && !static_cast<const PhysicsBodyEntry*>(o->getUserPointer())->solids.empty())
                    this->updateSingleAabb(o);
            } else if (o->getUserIndex2() == kBoxStale) {
                this->updateSingleAabb(o);
                o->setUserIndex2(kBoxCurrent);
            }
        }
    }
};
using MovedOnlyWorld = MovedOnly<btDiscreteDynamicsWorld>;
using MovedOnlyDetection = MovedOnly<btCollisionWorld>;

struct PhysicsWorld::Impl {
    struct PairFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->PairAllowed(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     *static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    PairFilter filter;  // outlives the world that points to it
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    SimulationBroadphase broadphase{&BodyWithoutSolids};
    btSequentialImpulseConstraintSolver solver;
    MovedOnlyWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // The detection objects: trigger contacts and queries.
    btCollisionDispatcher detectDispatcher{&configuration};
    LayeredBroadphase detectBroadphase{&filter};
    MovedOnlyDetection detection{&detectDispatcher, &detectBroadphase, &configuration};

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, 32> matrix{};
    std::vector<std::unique_ptr<PhysicsColliderEntry>> colliders;
    std::vector<std::unique_ptr<PhysicsBodyEntry>> bodies;
    std::vector<std::unique_ptr<PhysicsJointEntry>> joints;
    // Entries of disabled colliders and bodies, kept for their next enable.
    std::vector<std::unique_ptr<PhysicsColliderEntry>> keptColliders;
    std::vector<std::unique_ptr<PhysicsBodyEntry>> keptBodies;
    std::vector<PhysicsBodyEntry*> writeOrder;  // dynamic bodies in Bullet's world, parents first
    bool writeOrderStale = true;
    uint64_t nextSerial = 1;
    bool topologyDirty = true;
    bool matrixDirty = false;
    bool unloading = false;
    // The scene whose room is made again at the first step (pools are filled when play starts).
    const Scene* sceneToMeasure = nullptr;

    std::vector<ContactPair> pairs;  // overlapping now, sorted
    std::vector<ContactPair> current, exits, enters;
    std::vector<ContactPair> ended;  // the pairs of a collider being destroyed, while they are told
    bool endingPairs = false;
    std::vector<PhysicsColliderEntry*> sweepHits;
    // What the last sphere overlap query found; kept so that a query allocates nothing.
    std::vector<PhysicsColliderEntry*> overlapFound;

    Impl() {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        matrix.fill(0xFFFFFFFFu);
        SetDetectGroupsMeeting();
        // Colliders on bodies first (what moves), as a single tree walks its moving objects first.
        std::array<uint8_t, LayeredBroadphase::kGroups> order{};
        int next = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int g = 0; g < LayeredBroadphase::kGroups; ++g) {
                if (GroupOnBody(g) == (pass == 0))
                    order[next++] = static_cast<uint8_t>(g);
            }
        }
        detectBroadphase.SetQueryOrder(order);
    }

    // Detection objects are grouped by layer, trigger or not, and on a body or not: two groups meet
    // when their colliders could report a contact (DetectPairAllowed still judges each pair: the
    // same object, the same body).
    static int DetectGroup(int layer, bool trigger, bool onBody) {
        return std::clamp(layer, 0, 31) * 4 + (trigger ? 2 : 0) + (onBody ? 1 : 0);
    }
    static int DetectGroup(const PhysicsColliderEntry& e) { return DetectGroup(e.layer, e.trigger, e.body); }
    static int GroupLayer(int group) { return group / 4; }
    static bool GroupTrigger(int group) { return group & 2; }
    static bool GroupOnBody(int group) { return group & 1; }

    void SetDetectGroupsMeeting() {
        for (int a = 0; a < LayeredBroadphase::kGroups; ++a) {
            for (int b = a; b < LayeredBroadphase::kGroups; ++b) {
                const bool meet = (GroupTrigger(a) || GroupTrigger(b)) && (GroupOnBody(a) || GroupOnBody(b)) &&
                                  Interact(GroupLayer(a), GroupLayer(b));
                detectBroadphase.SetMeets(a, b, meet);
            }
        }
    }

    // The groups a query walks: its layers, with or without triggers.
    static LayeredBroadphase::GroupSet QueryGroups(uint32_t layerMask, bool includeTriggers) {
        LayeredBroadphase::GroupSet groups;
        for (int g = 0; g < LayeredBroadphase::kGroups; ++g)
            groups.Set(g, LayerMask::Contains(layerMask, GroupLayer(g)) && (includeTriggers || !GroupTrigger(g)));
        return groups;
    }

    static bool BodyWithoutSolids(const btCollisionObject& o) {
        return o.getUserIndex() == kBodyObject && !SimHasShape(o);
    }

    bool Interact(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31)
            return false;
        return (matrix[a] >> b) & 1u;
    }

    // Can this pair of colliders ever report a contact?
    bool DetectPairAllowed(const PhysicsColliderEntry& x, const PhysicsColliderEntry& y) const {
        if (!x.trigger && !y.trigger)
            return false;
        if (!x.body && !y.body)
            return false;
        if (x.body && x.body == y.body)
            return false;
        if (&x.collider->gameObject() == &y.collider->gameObject())
            return false;
        return Interact(x.layer, y.layer);
    }

    bool SimPairAllowed(const btCollisionObject& x, const btCollisionObject& y) const {
        if (x.isStaticOrKinematicObject() && y.isStaticOrKinematicObject())
            return false;
        return Interact(SimLayer(x), SimLayer(y)) && SimHasShape(x) && SimHasShape(y);
    }

    static int SimLayer(const btCollisionObject& o) {
        if (o.getUserIndex() == kBodyObject) {
            return static_cast<const PhysicsBodyEntry*>(o.getUserPointer())->rigidbody->gameObject().Layer();
        }
        return static_cast<const PhysicsColliderEntry*>(o.getUserPointer())->layer;
    }
    static bool SimHasShape(const btCollisionObject& o) {
        return o.getUserIndex() != kBodyObject ||
               !static_cast<const PhysicsBodyEntry*>(o.getUserPointer())->solids.empty();
    }

    bool PairAllowed(const btCollisionObject& x, const btCollisionObject& y) const {
        const bool dx = x.getUserIndex() == kDetectObject, dy = y.getUserIndex() == kDetectObject;
        if (dx && dy) {
            return DetectPairAllowed(*static_cast<const PhysicsColliderEntry*>(x.getUserPointer()),
                                     *static_cast<const PhysicsColliderEntry*>(y.getUserPointer()));
        }
        if (dx || dy)
            return false;
        return SimPairAllowed(x, y);
    }

    PhysicsBodyEntry* EntryOf(Rigidbody* rb) const { return rb ? rb->entry : nullptr; }

    // Room kept from what the world holds (registered entries, enabled or kept) or will hold (the
    // loaded scene's colliders and bodies, active or not), made at load and when an entry is made:
    // enabling, disabling, stepping and querying then fill lists that have their room.
    void KeepRoomForColliders(size_t atLeast) {
        const size_t n = std::max(atLeast, colliders.size() + keptColliders.size());
        KeepRoom(colliders, n);
        KeepRoom(keptColliders, n);
        KeepRoom(sweepHits, n);
        KeepRoom(overlapFound, n);
        const size_t contacts = std::max(kMinContactRoom, kContactRoomPerCollider * n);
        for (std::vector<ContactPair>* list : {&pairs, &current, &exits, &enters, &ended})
            KeepRoom(*list, contacts);
    }
    void KeepRoomForBodies(size_t atLeast) {
        const size_t n = std::max(atLeast, bodies.size() + keptBodies.size());
        KeepRoom(bodies, n);
        KeepRoom(keptBodies, n);
        KeepRoom(writeOrder, n);
    }
    // Objects shown later in play (the finish line, pooled copies) register into this room.
    void KeepRoomForScene(const Scene& scene) {
        size_t colliderCount = 0, bodyCount = 0;
        scene.ForEachObject([&](const GameObject& go) {
            for (const auto& c : go.Components()) {
                colliderCount += dynamic_cast<const Collider*>(c.get()) != nullptr;
                bodyCount += dynamic_cast<const Rigidbody*>(c.get()) != nullptr;
            }
        });
        KeepRoomForColliders(colliderCount);
        KeepRoomForBodies(bodyCount);
    }

    // Kept entries ----------------------------------------------------------------------------

    template <typename Entry>
    static void Keep(std::vector<std::unique_ptr<Entry>>& kept, std::unique_ptr<Entry> e) {
        e->keptAt = kept.size();
        kept.push_back(std::move(e));
    }
    template <typename Entry>
    static std::unique_ptr<Entry> Unkeep(std::vector<std::unique_ptr<Entry>>& kept, Entry* e) {
        std::unique_ptr<Entry> taken = std::move(kept[e->keptAt]);
        if (e->keptAt + 1 != kept.size()) {
            kept[e->keptAt] = std::move(kept.back());
            kept[e->keptAt]->keptAt = e->keptAt;
        }
        kept.pop_back();
        return taken;
    }

    // The collider's kept entry made fresh again but for its shape, or a new one.
    std::unique_ptr<PhysicsColliderEntry> ColliderEntryFor(Collider& c) {
        if (!c.kept)
            return std::make_unique<PhysicsColliderEntry>();
        std::unique_ptr<PhysicsColliderEntry> e = Unkeep(keptColliders, c.kept);
        c.kept = nullptr;
        // Kept: the shape and what it was made from, and the detection object (parked in its world).
        // What belongs to one registration starts anew.
        e->serial = 0;
        e->body = nullptr;
        e->layer = 0;
        e->trigger = false;
        e->placementVersion = ~uint64_t{0};
        e->placedCenter = glm::vec3(0.0f);
        e->hasPlacedRotation = false;
        e->chain = {};
        e->chainLength = -1;
        e->hasPreviousPose = false;
        e->posedThisStep = false;
        e->keptAt = 0;
        return e;
    }

    // The body's kept entry with a Bullet body as a new one would be, or a new one.
    std::unique_ptr<PhysicsBodyEntry> BodyEntryFor(Rigidbody& rb) {
        if (!rb.kept) {
            auto b = std::make_unique<PhysicsBodyEntry>();
            b->placeholder = std::make_unique<btSphereShape>(0.5f);
            btRigidBody::btRigidBodyConstructionInfo info(rb.EffectiveMass(), nullptr, b->placeholder.get());
            b->body = std::make_unique<btRigidBody>(info);
            return b;
        }
        std::unique_ptr<PhysicsBodyEntry> b = Unkeep(keptBodies, rb.kept);
        rb.kept = nullptr;
        std::unique_ptr<btSphereShape> placeholder = std::move(b->placeholder);
        std::unique_ptr<btRigidBody> body = std::move(b->body);
        std::unique_ptr<btCompoundShape> compound = std::move(b->compound);
        std::vector<PhysicsColliderEntry*> solids = std::move(b->solids);
        solids.clear();
        *b = PhysicsBodyEntry{};
        b->placeholder = std::move(placeholder);
        b->compound = std::move(compound);
        b->solids = std::move(solids);
        btRigidBody::btRigidBodyConstructionInfo info(rb.EffectiveMass(), nullptr, b->placeholder.get());
        body->~btRigidBody();
        new (body.get()) btRigidBody(info);
        b->body = std::move(body);
        return b;
    }

    // Registration helpers ------------------------------------------------------------------

    void AddDetect(PhysicsColliderEntry& e) {
        if (!e.shape)
            return;
        const int group = DetectGroup(e);
        if (e.detectInWorld) {
            if (!e.parked)
                return;
            if (LayeredBroadphase::GroupOf(e.detect.getBroadphaseHandle()) == group) {
                detectBroadphase.Unpark(e.detect.getBroadphaseHandle());
                e.parked = false;
                return;
            }
            RemoveDetect(e);  // parked in another group's tree: placed anew
        }
        detection.addCollisionObject(&e.detect, LayeredBroadphase::FilterGroup(group, kDetectGroup), -1);
        e.detectInWorld = true;
    }
    void RemoveDetect(PhysicsColliderEntry& e) {
        if (!e.detectInWorld)
            return;
        detection.removeCollisionObject(&e.detect);
        e.detectInWorld = false;
        e.parked = false;
    }
    // A disabled collider's detection object stays where it is, parked: never paired nor found, and
    // back without allocating anything when enabled again in the same group.
    void ParkDetect(PhysicsColliderEntry& e) {
        if (!e.detectInWorld || e.parked)
            return;
        detectBroadphase.Park(e.detect.getBroadphaseHandle(), &detectDispatcher);
        e.parked = true;
    }
    void RemoveSolid(PhysicsColliderEntry& e) {
        if (!e.solid)
            return;
        world.removeCollisionObject(e.solid.get());
        e.solid.reset();
    }
    // Takes the collider's shape out of its body's compound now (the shape may be freed next).
    void DetachFromBody(PhysicsColliderEntry& e) {
        if (!e.body)
            return;
        if (e.body->compound && e.shape)
            e.body->compound->removeChildShape(e.shape.get());
        std::erase(e.body->solids, &e);
        e.body->dirty = true;
    }

    void Reattach(PhysicsColliderEntry& e) {
        PhysicsBodyEntry* body = EntryOf(e.collider->AttachedRigidbody());
        if (body == e.body)
            return;
        DetachFromBody(e);
        e.body = body;
        if (body)
            body->dirty = true;
        // The pair filter depends on the body: let the broadphase find this collider's pairs anew
        // (a parked one is placed by its group when it comes back).
        if (!e.parked) {
            RemoveDetect(e);
            AddDetect(e);
        }
    }

    // 3. Shapes -------------------------------------------------------------------------------

    // Bullet keeps a margin around convex shapes; boxes keep it inside, so it must stay below the
    // smallest half extent for thin hit boxes.
    static void SetBoxMargin(btBoxShape& box, const btVector3& half) {
        box.setMargin(std::min<btScalar>(0.04f, half.minAxis() == 0 ? 0.0f : half[half.minAxis()] * 0.2f));
    }

    void BuildShape(PhysicsColliderEntry& e, const ColliderShape& key) {
        e.shape.reset();
        e.triangles.reset();
        e.convex = true;
        switch (key.kind) {
            case ColliderShape::Kind::Box: {
                const btVector3 half = ToBt(glm::max(key.size * 0.5f, glm::vec3(1e-4f)));
                auto box = std::make_unique<btBoxShape>(half);
                SetBoxMargin(*box, half);
                e.shape = std::move(box);
                break;
            }
            case ColliderShape::Kind::Sphere:
                e.shape = std::make_unique<btSphereShape>(std::max(key.radius, 1e-4f));
                break;
            case ColliderShape::Kind::Capsule: {
                const float r = std::max(key.radius, 1e-4f);
                const float cylinder = std::max(key.height - 2.0f * r, 0.0f);
                if (cylinder <= 0.0f) {
                    e.shape = std::make_unique<btSphereShape>(r);
                } else if (key.direction == 0) {
                    e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                } else if (key.direction == 2) {
                    e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                } else {
                    e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                }
                break;
            }
            case ColliderShape::Kind::Mesh: {
                if (!key.mesh || key.mesh->vertices.empty())
                    break;
                if (key.convex || key.mesh->triangles.empty()) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const glm::vec3& v : key.mesh->vertices)
                        hull->addPoint(ToBt(v * key.meshScale), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.005f);
                    e.shape = std::move(hull);
                } else {
                    e.triangles = std::make_unique<btTriangleMesh>();
                    const auto& v = key.mesh->vertices;
                    const auto& t = key.mesh->triangles;
                    for (size_t i = 0; i + 2 < t.size(); i += 3) {
                        e.triangles->addTriangle(ToBt(v[t[i]] * key.meshScale),
                                                 ToBt(v[t[i + 1]] * key.meshScale),
                                                 ToBt(v[t[i + 2]] * key.meshScale), true);
                    }
                    e.shape = std::make_unique<btBvhTriangleMeshShape>(e.triangles.get(), true);
                    e.convex = false;
                }
                break;
            }
        }
        e.shapeKey = key;
        e.hasShape = true;
        e.sweepDistance = 0.0f;
        if (e.shape) {
            btVector3 mn, mx;
            e.shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 half = (mx - mn) * 0.5f;
            e.sweepDistance = std::max<float>(half[half.minAxis()], 1e-3f);
            e.detect.setCollisionShape(e.shape.get());
        }
    }

    // The shape the collider needs now: concave meshes only where nothing simulated carries them.
    ColliderShape WantedShape(const PhysicsColliderEntry& e) const {
        ColliderShape key = e.collider->WorldShape();
        if (key.kind == ColliderShape::Kind::Mesh && !key.convex) {
            const bool dynamic = e.body && !e.body->rigidbody->isKinematic;
            if (e.trigger || dynamic)
                key.convex = true;
        }
        return key;
    }

    // 4. Sync ---------------------------------------------------------------------------------

    // Whether the collider's shape may differ from the one last checked: its own fields (read by
    // kind, without asking the collider) or, when its placement changed, its world scale. A mesh is
    // always asked (its shape also depends on the trigger flag and the body).
    static bool ShapeMayHaveChanged(PhysicsColliderEntry& e, const Collider& c, bool moved) {
        glm::vec4 fields(0.0f);
        switch (c.ShapeKind()) {
            case ColliderShape::Kind::Box:
                fields = glm::vec4(static_cast<const BoxCollider&>(c).size, 0.0f);
                break;
            case ColliderShape::Kind::Sphere:
                fields.x = static_cast<const SphereCollider&>(c).radius;
                break;
            case ColliderShape::Kind::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider&>(c);
                // Integers that round to the same float clamp to the same axis.
                fields = {capsule.radius, capsule.height, static_cast<float>(capsule.direction), 0.0f};
                break;
            }
            case ColliderShape::Kind::Mesh:
                return true;
        }
        bool changed = !e.hasShape || fields != e.shapeFields;
        e.shapeFields = fields;
        if (moved) {
            const glm::vec3 scale = c.transform().LossyScale();
            changed = changed || scale != e.shapeScale;
            e.shapeScale = scale;
        }
        return changed;
    }

    bool ChainChanged(PhysicsColliderEntry& e) const {
        const Transform* t = &e.collider->transform();
        int n = 0;
        bool changed = false;
        for (const Transform* p = t->Parent(); p; p = p->Parent(), ++n) {
            if (n < static_cast<int>(e.chain.size()) && e.chain[n] != p)
                changed = true;
            if (n < static_cast<int>(e.chain.size()))
                e.chain[n] = p;
        }
        if (n != e.chainLength)
            changed = true;
        e.chainLength = n;
        return changed;
    }

    void SyncCollider(PhysicsColliderEntry& e, bool forStep) {
        Collider& c = *e.collider;
        // Re-parenting changes the placement version too: an unchanged version means the same chain.
        const uint64_t version = c.transform().PlacementVersion();
        const bool moved = version != e.placementVersion || c.center != e.placedCenter;
        if (moved && ChainChanged(e))
            Reattach(e);
        const int layer = c.Layer();
        if (layer != e.layer || c.isTrigger != e.trigger) {
            // Layer and trigger decide the pairs: remove and add again so the broadphase re-filters.
            DetachFromBody(e);
            e.layer = layer;
            e.trigger = c.isTrigger;
            RemoveDetect(e);
            RemoveSolid(e);
            if (e.body)
                e.body->dirty = true;
        }
        if (ShapeMayHaveChanged(e, c, moved))
            UpdateShape(e);
        if (moved) {
            const btTransform pose = MovedPose(e);
            if (!SameTransform(pose, e.detect.getWorldTransform())) {
                e.detect.setWorldTransform(pose);
                e.detect.setUserIndex2(kBoxStale);
                e.posedThisStep = true;
                if (e.solid) {
                    e.solid->setWorldTransform(pose);
                    e.solid->setUserIndex2(kBoxStale);
                }
            }
            e.placementVersion = version;
            e.placedCenter = c.center;
        }
        const btTransform& pose = e.detect.getWorldTransform();
        AddDetect(e);
        if (!forStep && e.detectInWorld && e.detect.getUserIndex2() == kBoxStale) {
            // A query looks at the detection objects only: their boxes now, the rest at the step.
            detection.updateSingleAabb(&e.detect);
            e.detect.setUserIndex2(kBoxCurrent);
        }
        const bool wantSolid = e.shape && !e.trigger && !e.body;
        if (wantSolid && !e.solid) {
            e.solid = std::make_unique<btCollisionObject>();
            e.solid->setCollisionShape(e.shape.get());
            e.solid->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            e.solid->setUserIndex(kStaticObject);
            e.solid->setUserPointer(&e);
            e.solid->setWorldTransform(pose);
            world.addCollisionObject(e.solid.get(), kSimGroup, -1);
        } else if (!wantSolid && e.solid) {
            RemoveSolid(e);
        }
        if (forStep && !e.hasPreviousPose) {
            e.previousPose = pose;
            e.hasPreviousPose = true;
        }
    }

    // The collider's pose now, as ColliderPose gives it; the basis is not made again from a rotation
    // that is the one it was made from.
    static btTransform MovedPose(PhysicsColliderEntry& e) {
        const Collider& c = *e.collider;
        const glm::vec3 center = c.WorldCenter();
        const glm::quat rotation = c.WorldRotation();
        if (e.hasPlacedRotation && std::bit_cast<std::array<uint32_t, 4>>(rotation) ==
                                       std::bit_cast<std::array<uint32_t, 4>>(e.placedRotation))
            return btTransform(e.detect.getWorldTransform().getBasis(), ToBt(center));
        const btTransform pose = Pose(center, rotation);
        if (!SameTransform(pose, e.detect.getWorldTransform())) {
            e.placedRotation = rotation;  // the caller gives the detection object this pose
            e.hasPlacedRotation = true;
        }
        return pose;
    }

    // The collider's shape as it is now; rebuilt (and taken out of the worlds and its body, which
    // take it back at this sync) when it differs from the one it has.
    void UpdateShape(PhysicsColliderEntry& e) {
        Collider& c = *e.collider;
        const ColliderShape key = WantedShape(e);
        if (!e.hasShape || !(key == e.shapeKey)) {
            if (key.kind == ColliderShape::Kind::Mesh && key.convex && !c.WorldShape().convex &&
                !e.convexFallbackWarned) {
                e.convexFallbackWarned = true;
                Log::Warning("MeshCollider on '" + c.gameObject().Name() +
                             "' is a trigger or on a moving body: using the convex hull of its mesh");
            }
            DetachFromBody(e);
            RemoveDetect(e);
            RemoveSolid(e);
            BuildShape(e, key);
            e.hasPreviousPose = false;
            if (e.body)
                e.body->dirty = true;
        }
    }

    void RebuildBody(PhysicsBodyEntry& b) {
        Rigidbody& rb = *b.rigidbody;
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        const btTransform bodyPose = BodyPose(rb);
        const btTransform toBody = bodyPose.inverse();
        if (!b.solids.empty()) {
            // The compound is kept from build to build (and across disable and enable).
            if (b.compound) {
                while (const int n = b.compound->getNumChildShapes())
                    b.compound->removeChildShapeByIndex(n - 1);
                b.compound->recalculateLocalAabb();
            } else {
                b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            }
            for (PhysicsColliderEntry* s : b.solids)
                b.compound->addChildShape(toBody * ColliderPose(*s->collider), s->shape.get());
        }
        btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(b.placeholder.get())
                                                   : static_cast<btCollisionShape*>(b.compound.get());
        b.kinematic = rb.isKinematic;
        b.mass = rb.EffectiveMass();
        b.freezeRotation = rb.freezeRotation;
        btVector3 inertia(0, 0, 0);
        const btScalar mass = b.kinematic ? 0.0f : b.mass;
        if (!b.kinematic)
            shape->calculateLocalInertia(mass, inertia);
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->setCollisionFlags(b.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
        b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.body->setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
        b.body->updateInertiaTensor();
        rb.inverseInertia =
            b.freezeRotation || b.kinematic ? glm::vec3(0.0f) : ToGlm(b.body->getInvInertiaDiagLocal());
        b.body->setWorldTransform(bodyPose);
        b.body->setInterpolationWorldTransform(bodyPose);
        b.dirty = false;
        // A kinematic body with nothing solid only makes its triggers count as "on a body": Bullet
        // need not see it, unless a joint holds it.
        if (b.kinematic && b.solids.empty() && !b.jointed)
            return;
        world.addRigidBody(b.body.get(), kSimGroup, -1);
        b.inWorld = true;
        b.hasWritten = false;
        rb.inverseInertia =
            b.freezeRotation || b.kinematic ? glm::vec3(0.0f) : ToGlm(b.body->getInvInertiaDiagLocal());
    }

    void SyncBody(PhysicsBodyEntry& b) {
        if (b.kinematic && !b.inWorld)
            return;  // it only carries triggers: Bullet has nothing of it
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        const btTransform bodyPose = BodyPose(rb);
        // Children of the compound follow the colliders' placement relative to the body.
        if (!b.solids.empty()) {
            const btTransform toBody = bodyPose.inverse();
            bool changed = false;
            for (size_t i = 0; i < b.solids.size(); ++i) {
                const Collider& solid = *b.solids[i]->collider;
                // A solid at the body's own origin has the body's pose (ColliderPose would make the
                // same one again).
                const bool atOrigin = &solid.transform() == &rb.transform() && !rb.transform().Parent() &&
                                      solid.center == glm::vec3(0.0f);
                const btTransform rel = toBody * (atOrigin ? bodyPose : ColliderPose(solid));
                if (!SameTransform(rel, b.compound->getChildTransform(static_cast<int>(i)))) {
                    b.compound->updateChildTransform(static_cast<int>(i), rel, false);
                    changed = true;
                }
            }
            if (changed)
                b.compound->recalculateLocalAabb();
        }
        if (b.kinematic) {
            if (!b.inWorld)
                return;
            body.setWorldTransform(bodyPose);
            body.setInterpolationWorldTransform(bodyPose);
            return;
        }
        const Transform& t = rb.transform();
        if (!b.hasWritten || t.Position() != b.writtenPosition || t.Rotation() != b.writtenRotation) {
            body.setWorldTransform(bodyPose);  // moved by code: teleport
            body.setInterpolationWorldTransform(bodyPose);
        }
        body.setLinearVelocity(ToBt(rb.velocity));
        body.setAngularVelocity(b.freezeRotation ? btVector3(0, 0, 0) : ToBt(rb.angularVelocity));
        body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        body.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
        body.applyCentralForce(ToBt(rb.pendingForce));
        if (!b.freezeRotation)
            body.applyTorque(ToBt(rb.pendingTorque));
        rb.pendingForce = glm::vec3(0.0f);
        rb.pendingTorque = glm::vec3(0.0f);
    }

    void Sync(bool forStep, uint32_t queryMask = LayerMask::kAll, bool queryTriggers = true) {
        if (matrixDirty) {
            // The filter changed: every object finds its pairs anew.
            matrixDirty = false;
            SetDetectGroupsMeeting();
            for (auto& e : colliders)
                RemoveDetect(*e);
            for (auto& b : bodies)
                b->dirty = true;
            for (auto& e : colliders)
                RemoveSolid(*e);
        }
        if (topologyDirty) {
            topologyDirty = false;
            for (auto& e : colliders)
                Reattach(*e);
            writeOrderStale = true;
        }
        for (auto& b : bodies) {
            const Rigidbody& rb = *b->rigidbody;
            if (rb.isKinematic != b->kinematic || rb.EffectiveMass() != b->mass ||
                rb.freezeRotation != b->freezeRotation) {
                b->dirty = true;
            }
        }
        for (auto& e : colliders) {
            if (forStep || QueryCanFind(*e->collider, queryMask, queryTriggers))
                SyncCollider(*e, forStep);
        }
        if (!forStep)
            return;
        bool anyDirty = false;
        for (auto& b : bodies) {
            if (b->dirty) {
                b->solids.clear();
                anyDirty = true;
            }
        }
        if (anyDirty) {
            for (auto& e : colliders) {
                if (e->body && e->body->dirty && e->shape && !e->trigger)
                    e->body->solids.push_back(e.get());
            }
            for (auto& b : bodies) {
                if (b->dirty)
                    RebuildBody(*b);
            }
            writeOrderStale = true;
        }
        if (writeOrderStale) {
            // The bodies written back: dynamic ones that Bullet moves (the order among bodies at the
            // same depth does not matter: none is above another).
            writeOrderStale = false;
            writeOrder.clear();
            for (auto& b : bodies) {
                if (!b->kinematic && b->inWorld)
                    writeOrder.push_back(b.get());
            }
        }
        for (auto& b : bodies)
            SyncBody(*b);
        SyncJoints();
    }

    void WriteBack() {
        for (PhysicsBodyEntry* b : writeOrder)
            b->depth = Depth(b->rigidbody->transform());
        // Parents first. An insertion sort: stable, in place (stable_sort would allocate a buffer
        // whenever a body comes or goes), and linear for the nearly sorted list this always is.
        for (size_t i = 1; i < writeOrder.size(); ++i) {
            PhysicsBodyEntry* b = writeOrder[i];
            size_t j = i;
            for (; j > 0 && writeOrder[j - 1]->depth > b->depth; --j)
                writeOrder[j] = writeOrder[j - 1];
            writeOrder[j] = b;
        }
        for (PhysicsBodyEntry* b : writeOrder) {
            Rigidbody& rb = *b->rigidbody;
            const btTransform& pose = b->body->getWorldTransform();
            Transform& t = rb.transform();
            t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
            b->writtenPosition = t.Position();
            b->writtenRotation = t.Rotation();
            b->hasWritten = true;
            rb.velocity = ToGlm(b->body->getLinearVelocity());
            rb.angularVelocity = ToGlm(b->body->getAngularVelocity());
        }
    }

    // 5. Joints -------------------------------------------------------------------------------

    void DropConstraint(PhysicsJointEntry& j) {
        if (!j.constraint)
            return;
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.a = j.b = nullptr;
    }

    static btTransform JointFrame(const Joint& joint, const glm::vec3& secondAxis) {
        const Transform& t = joint.transform();
        const glm::quat r = t.Rotation();
        glm::vec3 x =
            glm::length(joint.axis) > 1e-6f ? glm::normalize(r * joint.axis) : r * glm::vec3(1, 0, 0);
        glm::vec3 y = r * secondAxis;
        y = y - x * glm::dot(x, y);
        if (glm::length(y) < 1e-4f)
            y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
        y = glm::normalize(y);
        const glm::vec3 z = glm::cross(x, y);
        const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        return btTransform(basis, ToBt(t.TransformPoint(joint.anchor)));
    }

    void CreateConstraint(PhysicsJointEntry& j, PhysicsBodyEntry* a, PhysicsBodyEntry* b) {
        constexpr float toRad = 3.14159265358979f / 180.0f;
        btRigidBody& ra = *a->body;
        if (auto* cone = dynamic_cast<CharacterJoint*>(j.joint)) {
            const btTransform frame = JointFrame(*cone, cone->swingAxis);
            const btTransform inA = ra.getWorldTransform().inverse() * frame;
            std::unique_ptr<btConeTwistConstraint> c =
                b ? std::make_unique<btConeTwistConstraint>(ra, *b->body, inA,
                                                            b->body->getWorldTransform().inverse() * frame)
                  : std::make_unique<btConeTwistConstraint>(ra, inA);
            c->setLimit(cone->swing1Limit * toRad, cone->swing2Limit * toRad, cone->twistLimit * toRad);
            j.constraint = std::move(c);
        } else {
            auto* hinge = dynamic_cast<HingeJoint*>(j.joint);
            // Bullet turns a hinge about the frame's Z axis: put the joint's axis there.
            btTransform frame = JointFrame(*j.joint, glm::vec3(0, 1, 0));
            const btMatrix3x3 m = frame.getBasis();
            frame.setBasis(
                btMatrix3x3(m[0][1], m[0][2], m[0][0], m[1][1], m[1][2], m[1][0], m[2][1], m[2][2], m[2][0]));
            const btTransform inA = ra.getWorldTransform().inverse() * frame;
            std::unique_ptr<btHingeConstraint> c =
                b ? std::make_unique<btHingeConstraint>(ra, *b->body, inA,
                                                        b->body->getWorldTransform().inverse() * frame)
                  : std::make_unique<btHingeConstraint>(ra, inA);
            if (hinge && hinge->useLimits)
                c->setLimit(hinge->minAngle * toRad, hinge->maxAngle * toRad);
            j.constraint = std::move(c);
        }
        j.a = a;
        j.b = b;
        world.addConstraint(j.constraint.get(), true);
    }

    void SyncJoints() {
        for (auto& j : joints) {
            if (j->constraint)
                continue;
            Rigidbody* own = j->joint->gameObject().GetComponent<Rigidbody>();
            PhysicsBodyEntry* a = own ? own->entry : nullptr;
            Rigidbody* other = j->joint->connectedBody.Get();
            PhysicsBodyEntry* b = other ? other->entry : nullptr;
            if (!a || !a->inWorld)
                continue;
            if (other && (!b || !b->inWorld || b == a))
                continue;
            CreateConstraint(*j, a, b);
        }
    }

    // 6. Contacts -----------------------------------------------------------------------------

    struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
        const Impl* impl = nullptr;
        const PhysicsColliderEntry* self = nullptr;
        std::vector<PhysicsColliderEntry*>* hits = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ConvexResultCallback::needsCollision(proxy))
                return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() != kDetectObject)
                return false;
            const auto* e = static_cast<const PhysicsColliderEntry*>(o->getUserPointer());
            return e != self && impl->DetectPairAllowed(*self, *e);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
            hits->push_back(
                static_cast<PhysicsColliderEntry*>(result.m_hitCollisionObject->getUserPointer()));
            return m_closestHitFraction;  // keep looking: every collider on the path counts
        }
    };

    void GatherContacts() {
        current.clear();
        const int count = detectDispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = detectDispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0)
                continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->getUserIndex() != kDetectObject || o1->getUserIndex() != kDetectObject)
                continue;
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p)
                touching = m->getContactPoint(p).getDistance() <= kTouchDistance;
            if (!touching)
                continue;
            current.push_back(MakePair(*static_cast<const PhysicsColliderEntry*>(o0->getUserPointer()),
                                       *static_cast<const PhysicsColliderEntry*>(o1->getUserPointer())));
        }
        // Fast movers: whatever lay on the path since the previous step counts as touched now.
        for (auto& e : colliders) {
            // One not posed since the last gathering is where it was: its previous pose is this one.
            if (!e->detectInWorld || !e->posedThisStep)
                continue;
            e->posedThisStep = false;
            const btTransform& now = e->detect.getWorldTransform();
            if (e->hasPreviousPose && e->convex) {
                const float moved = (now.getOrigin() - e->previousPose.getOrigin()).length();
                if (moved > e->sweepDistance && moved < kMaxSweepDistance) {
                    sweepHits.clear();
                    SweepCallback cb;
                    cb.impl = this;
                    cb.self = e.get();
                    cb.hits = &sweepHits;
                    cb.m_collisionFilterGroup = kDetectGroup;
                    cb.m_collisionFilterMask = kDetectGroup;
                    detectBroadphase.SetQueryGroups(detectBroadphase.MeetingGroups(DetectGroup(*e)));
                    detection.convexSweepTest(static_cast<const btConvexShape*>(e->shape.get()), e->previousPose,
                                              now, cb);
                    detectBroadphase.SetQueryGroups(LayeredBroadphase::GroupSet::All());
                    for (PhysicsColliderEntry* hit : sweepHits)
                        current.push_back(MakePair(*e, *hit));
                }
            }
            e->previousPose = now;
            e->hasPreviousPose = true;
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
    }

    static void Tell(Collider& self, Collider& other, bool enter) {
        // Receivers are gathered before any is told (a handler may add or remove components). A
        // fixed buffer keeps delivery free of heap allocations for objects of up to 16 components.
        constexpr size_t kInline = 16;
        std::array<Ref<Component>, kInline> inlineReceivers;
        std::vector<Ref<Component>> moreReceivers;
        size_t count = 0;
        for (const auto& c : self.gameObject().Components()) {
            if (!c->IsActiveAndEnabled())
                continue;
            if (count < kInline) {
                inlineReceivers[count++] = Ref<Component>(c.get());
            } else {
                moreReceivers.emplace_back(c.get());
            }
        }
        const Ref<Collider> otherRef(&other);
        const auto deliver = [&](const Ref<Component>& ref) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled() || !otherRef)
                return;
            if (enter) {
                c->OnTriggerEnter(other);
            } else {
                c->OnTriggerExit(other);
            }
        };
        for (size_t i = 0; i < count; ++i)
            deliver(inlineReceivers[i]);
        for (const Ref<Component>& ref : moreReceivers)
            deliver(ref);
    }

    static bool StillRegistered(const Collider* c, uint64_t serial) {
        return c->entry && c->entry->serial == serial;
    }

    void ReportContacts() {
        GatherContacts();
        exits.clear();
        enters.clear();
        std::set_difference(pairs.begin(), pairs.end(), current.begin(), current.end(),
                            std::back_inserter(exits));
        std::set_difference(current.begin(), current.end(), pairs.begin(), pairs.end(),
                            std::back_inserter(enters));
        pairs.swap(current);
        // Handlers may switch colliders off or move objects; destruction waits for the end of the
        // frame, so every collider named here stays alive through the delivery.
        for (const ContactPair& p : exits) {
            const Ref<Collider> a(p.a), b(p.b);
            if (a && b)
                Tell(*p.a, *p.b, false);
            if (a && b)
                Tell(*p.b, *p.a, false);
        }
        for (const ContactPair& p : enters) {
            if (!StillRegistered(p.a, p.sa) || !StillRegistered(p.b, p.sb)) {
                // Switched off by an earlier handler of this step: the contact never started.
                const auto it = std::lower_bound(pairs.begin(), pairs.end(), p);
                if (it != pairs.end() && *it == p)
                    pairs.erase(it);
                continue;
            }
            const Ref<Collider> a(p.a), b(p.b);
            if (a && b)
                Tell(*p.a, *p.b, true);
            if (a && b)
                Tell(*p.b, *p.a, true);
        }
    }

    // Ends the overlaps of a collider that is being destroyed: the others hear of it now.
    // A handler told here may destroy another collider at once: that nested call gathers its own list.
    void EndPairsOf(Collider& c, bool deliver) {
        std::vector<ContactPair> nested;
        std::vector<ContactPair>& list = endingPairs ? nested : ended;
        list.clear();
        std::erase_if(pairs, [&](const ContactPair& p) {
            if (p.a != &c && p.b != &c)
                return false;
            list.push_back(p);
            return true;
        });
        if (!deliver || unloading)
            return;
        const bool outer = !endingPairs;
        endingPairs = true;
        for (const ContactPair& p : list) {
            Collider* other = p.a == &c ? p.b : p.a;
            if (Ref<Collider>(other))
                Tell(*other, c, false);
        }
        if (outer)
            endingPairs = false;
    }
};

// ---------------------------------------------------------------------------------------------
// 2. Registration
// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& j : impl->joints) {
        impl->DropConstraint(*j);
        j->joint->entry = nullptr;
        j->joint->world = nullptr;
    }
    for (auto& e : impl->colliders) {
        impl->RemoveDetect(*e);
        impl->RemoveSolid(*e);
        e->collider->entry = nullptr;
        e->collider->world = nullptr;
    }
    for (const ContactPair& p : impl->pairs) {
        p.a->world = nullptr;
        p.b->world = nullptr;
    }
    for (auto& b : impl->bodies) {
        if (b->inWorld)
            impl->world.removeRigidBody(b->body.get());
        b->rigidbody->entry = nullptr;
        b->rigidbody->world = nullptr;
    }
    for (auto& e : impl->keptColliders) {
        impl->RemoveDetect(*e);
        e->collider->kept = nullptr;
        e->collider->world = nullptr;
    }
    for (auto& b : impl->keptBodies) {
        b->rigidbody->kept = nullptr;
        b->rigidbody->world = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Component& component) {
    Engine* engine = component.GetEngine();
    return engine ? engine->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.entry)
        return;
    impl->unloading = false;
    if (collider.world && collider.world != this)
        collider.world->ColliderDestroyed(collider, false);  // what another world kept goes with it
    if (!collider.kept)
        impl->KeepRoomForColliders(impl->colliders.size() + impl->keptColliders.size() + 1);
    std::unique_ptr<PhysicsColliderEntry> e = impl->ColliderEntryFor(collider);
    e->collider = &collider;
    e->serial = impl->nextSerial++;
    e->layer = collider.Layer();
    e->trigger = collider.isTrigger;
    e->detect.setUserIndex(kDetectObject);
    e->detect.setUserPointer(e.get());
    e->detect.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    e->detect.setActivationState(DISABLE_DEACTIVATION);
    e->body = impl->EntryOf(collider.AttachedRigidbody());
    if (e->body)
        e->body->dirty = true;
    collider.entry = e.get();
    collider.world = this;
    impl->colliders.push_back(std::move(e));
}

void PhysicsWorld::Remove(Collider& collider) {
    PhysicsColliderEntry* e = collider.entry;
    if (!e)
        return;
    impl->DetachFromBody(*e);
    impl->ParkDetect(*e);
    impl->RemoveSolid(*e);
    collider.entry = nullptr;
    // The collider keeps its world pointer while it may still be named in a contact pair.
    auto& list = impl->colliders;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == e; });
    collider.kept = e;
    Impl::Keep(impl->keptColliders, std::move(*it));
    list.erase(it);
}

void PhysicsWorld::ColliderDestroyed(Collider& collider, bool tellOthers) {
    Remove(collider);
    if (collider.kept) {
        impl->RemoveDetect(*collider.kept);
        Impl::Unkeep(impl->keptColliders, collider.kept);
        collider.kept = nullptr;
    }
    impl->EndPairsOf(collider, tellOthers);
    collider.world = nullptr;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.entry)
        return;
    if (rb.world && rb.world != this)
        rb.world->RigidbodyDestroyed(rb);
    if (!rb.kept)
        impl->KeepRoomForBodies(impl->bodies.size() + impl->keptBodies.size() + 1);
    std::unique_ptr<PhysicsBodyEntry> b = impl->BodyEntryFor(rb);
    b->rigidbody = &rb;
    b->body->setUserIndex(kBodyObject);
    b->body->setUserPointer(b.get());
    rb.entry = b.get();
    rb.world = this;
    impl->bodies.push_back(std::move(b));
    impl->topologyDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    PhysicsBodyEntry* b = rb.entry;
    if (!b)
        return;
    for (auto& j : impl->joints) {
        if (j->a == b || j->b == b)
            impl->DropConstraint(*j);
    }
    if (b->inWorld)
        impl->world.removeRigidBody(b->body.get());
    for (auto& e : impl->colliders) {
        if (e->body != b)
            continue;
        // Its pairs were let through for the body's sake: the broadphase filters them anew when it
        // comes back (in its group without a body), or, if the body comes back first, it is unparked.
        e->body = nullptr;
        impl->ParkDetect(*e);
    }
    std::erase(impl->writeOrder, b);
    rb.entry = nullptr;
    auto& list = impl->bodies;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == b; });
    rb.kept = b;
    Impl::Keep(impl->keptBodies, std::move(*it));
    list.erase(it);
    impl->topologyDirty = true;
}

void PhysicsWorld::RigidbodyDestroyed(Rigidbody& rb) {
    Remove(rb);
    if (rb.kept) {
        Impl::Unkeep(impl->keptBodies, rb.kept);
        rb.kept = nullptr;
    }
    rb.world = nullptr;
}

void PhysicsWorld::Add(Joint& joint) {
    if (joint.entry)
        return;
    auto j = std::make_unique<PhysicsJointEntry>();
    j->joint = &joint;
    joint.entry = j.get();
    joint.world = this;
    impl->joints.push_back(std::move(j));
}

void PhysicsWorld::Remove(Joint& joint) {
    PhysicsJointEntry* j = joint.entry;
    if (!j)
        return;
    impl->DropConstraint(*j);
    joint.entry = nullptr;
    joint.world = nullptr;
    std::erase_if(impl->joints, [&](const auto& p) { return p.get() == j; });
}

bool Joint::IsActive() const {
    return entry && entry->constraint;
}

// ---------------------------------------------------------------------------------------------
// Stepping and settings
// ---------------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float stepSeconds) {
    impl->unloading = false;
    if (impl->sceneToMeasure) {
        impl->KeepRoomForScene(*impl->sceneToMeasure);
        impl->sceneToMeasure = nullptr;
    }
    impl->Sync(true);
    // Detection objects are placed by the sync only: their contacts are those at the synced poses.
    impl->detection.performDiscreteCollisionDetection();
    impl->world.stepSimulation(stepSeconds, 0, stepSeconds);
    impl->WriteBack();
    impl->ReportContacts();
}

void PhysicsWorld::OnSceneUnloading(Scene&) {
    // The whole scene ends at once: nobody is told about contacts that end with it.
    impl->unloading = true;
    impl->pairs.clear();
    impl->sceneToMeasure = nullptr;
}

void PhysicsWorld::OnSceneLoaded(Scene& scene) {
    impl->KeepRoomForScene(scene);
    impl->sceneToMeasure = &scene;
}

void PhysicsWorld::SyncTransforms() {
    impl->Sync(false, LayerMask::kAll, true);
}

glm::vec3 PhysicsWorld::Gravity() const {
    return impl->gravity;
}
void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl->gravity = gravity;
    impl->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::SetLayersInteract(int a, int b, bool interact) {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return;
    if (impl->Interact(a, b) == interact)
        return;
    if (interact) {
        impl->matrix[a] |= 1u << b;
        impl->matrix[b] |= 1u << a;
    } else {
        impl->matrix[a] &= ~(1u << b);
        impl->matrix[b] &= ~(1u << a);
    }
    impl->matrixDirty = true;
}

bool PhysicsWorld::LayersInteract(int a, int b) const {
    return impl->Interact(a, b);
}

void PhysicsWorld::ResetCollisionMatrix() {
    for (uint32_t m : impl->matrix) {
        if (m != 0xFFFFFFFFu)
            impl->matrixDirty = true;
    }
    impl->matrix.fill(0xFFFFFFFFu);
}

size_t PhysicsWorld::ColliderCount() const {
    return impl->colliders.size();
}
size_t PhysicsWorld::BodyCount() const {
    return impl->bodies.size();
}
size_t PhysicsWorld::ContactCount() const {
    return impl->pairs.size();
}

// ---------------------------------------------------------------------------------------------
// 7. Queries
// ---------------------------------------------------------------------------------------------

namespace {

// By the collider's current layer and flag: one the query's sync skipped may have changed since.
bool QueryAccepts(const btCollisionObject* o, uint32_t layerMask, bool includeTriggers) {
    if (o->getUserIndex() != kDetectObject)
        return false;
    const auto* e = static_cast<const PhysicsColliderEntry*>(o->getUserPointer());
    return QueryCanFind(*e->collider, layerMask, includeTriggers);
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), includeTriggers(triggers) {
        m_collisionFilterGroup = kDetectGroup;
        m_collisionFilterMask = kDetectGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestRayResultCallback::needsCollision(proxy) &&
               QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask,
                            includeTriggers);
    }
    uint32_t layerMask;
    bool includeTriggers;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(uint32_t mask, bool triggers, std::vector<PhysicsColliderEntry*>& out)
        : layerMask(mask), includeTriggers(triggers), found(out) {
        found.clear();
        m_collisionFilterGroup = kDetectGroup;
        m_collisionFilterMask = kDetectGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) &&
               QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask,
                            includeTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() > kTouchDistance)
            return 0;
        const btCollisionObject* other = w0->getCollisionObject()->getUserIndex() == kDetectObject
                                             ? w0->getCollisionObject()
                                             : w1->getCollisionObject();
        found.push_back(static_cast<PhysicsColliderEntry*>(other->getUserPointer()));
        return 0;
    }
    uint32_t layerMask;
    bool includeTriggers;
    std::vector<PhysicsColliderEntry*>& found;
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, uint32_t layerMask, bool includeTriggers) {
    const float length = glm::length(direction);
    if (length < 1e-8f || !(maxDistance > 0.0f))
        return false;
    const float reach = std::min(maxDistance, 1e6f);
    const glm::vec3 to = origin + direction / length * reach;
    impl->Sync(false, layerMask, includeTriggers);
    RayCallback cb(ToBt(origin), ToBt(to), layerMask, includeTriggers);
    impl->detectBroadphase.SetQueryGroups(Impl::QueryGroups(layerMask, includeTriggers));
    impl->detection.rayTest(ToBt(origin), ToBt(to), cb);
    impl->detectBroadphase.SetQueryGroups(LayeredBroadphase::GroupSet::All());
    if (!cb.hasHit())
        return false;
    hit.collider = static_cast<PhysicsColliderEntry*>(cb.m_collisionObject->getUserPointer())->collider;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * reach;
    return true;
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                std::vector<Collider*>& out, bool includeTriggers) {
    if (!(radius >= 0.0f))
        return 0;
    impl->Sync(false, layerMask, includeTriggers);
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(layerMask, includeTriggers, impl->overlapFound);
    impl->detectBroadphase.SetQueryGroups(Impl::QueryGroups(layerMask, includeTriggers));
    impl->detection.contactTest(&probe, cb);
    impl->detectBroadphase.SetQueryGroups(LayeredBroadphase::GroupSet::All());
    std::sort(cb.found.begin(), cb.found.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    for (PhysicsColliderEntry* e : cb.found)
        out.push_back(e->collider);
    return static_cast<int>(cb.found.size());
}
