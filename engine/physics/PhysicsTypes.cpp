/*
 * Connects physics to content loading: component classes are entered in the global registry under
 * string names, and the CollisionMesh type is tied to a loader function. That loader serves two
 * built-in shapes from code and reads any other reference as JSON, returning null on failure.
 */
#include "engine/physics/PhysicsTypes.h"

#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/content/AssetFile.h"
#include "engine/content/AssetLoaders.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

std::shared_ptr<Asset> LoadCollisionMesh(const std::string& reference, const std::string& pointer,
                                         AssetLoadContext& context) {
    if (reference == "builtin:quad")
        return CollisionMesh::Quad();
    if (reference == "builtin:cube")
        return CollisionMesh::Cube();
    // Must follow the two known names: "builtin:sphere" ends here with an error instead of being
    // looked up as a file.
    if (reference.starts_with("builtin:")) {
        context.Error(pointer, "unknown built-in collision mesh \"" + reference +
                                   "\" (expected builtin:quad or builtin:cube)");
        return nullptr;
    }
    const std::optional<nlohmann::json> json = context.ReadJson(reference, pointer);
    // An empty result ends the load before the JSON is dereferenced below.
    if (!json)
        return nullptr;
    AssetFile file(reference, context);
    std::shared_ptr<CollisionMesh> mesh = CollisionMesh::FromJson(*json, file.Hooks());
    if (!mesh)
        return nullptr;
    // Only meshes read from JSON get their reference as path here; the built-in ones have returned
    // earlier.
    mesh->path = reference;
    return mesh;
}

}  // namespace

void RegisterPhysicsTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<HingeJoint>("HingeJoint");
    registry.Register<CharacterJoint>("CharacterJoint");
    registry.Register<PhysicsSettings>("PhysicsSettings");
    // Both calls use the same type key, so the loader and the file form belong to one asset type.
    AssetLoaders::Register(typeid(CollisionMesh), "collision mesh", LoadCollisionMesh);
    AssetLoaders::RegisterFile(typeid(CollisionMesh), CollisionMesh::FileForm());
}
