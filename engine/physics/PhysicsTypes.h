#pragma once
// Registers the physics component types (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// Rigidbody, HingeJoint, CharacterJoint, PhysicsSettings) and the CollisionMesh asset loader.
void RegisterPhysicsTypes();
