#pragma once
// Fuses the static mesh pieces below its object into one mesh with one material and one mesh
// collider, once, when it is created: a level of many blocks then draws and collides as one object.
// The pieces stay in place with their renderers and colliders switched off.
//
// Expects: no offset, rotation or scale of its own object relative to its parent, a parent with no
// rotation or scale, and on every active object below it that holds a mesh (a MeshFilter) a
// MeshRenderer and a collider. Inactive objects are left alone. Every piece is drawn with a copy of
// the first piece's material. Content that breaks this (no piece, a piece without renderer or
// collider) is logged as an error naming the object's path, and nothing is merged. A merger switched
// off in content ("enabled": false) merges nothing either: the level then shows its separate pieces.
#include <string>

#include "engine/core/Component.h"

class GameObject;

class MeshMerger final : public Component {
public:
    void Awake() override;

    // "Level/Static/Block": the names from the scene root down, for messages.
    static std::string PathOf(const GameObject& object);
};
