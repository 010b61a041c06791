/*
 * Attaches an enemy's body renderer and reads its colour and texture back; both getters need an
 * enemy that already has a body.
 */
#include "EnemyLooks.h"

#include "enemies/Opponent.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

void GiveBody(Opponent& o) {
    o.skinnedMeshRenderer = o.gameObject().AddComponent<MeshRenderer>();
}

glm::vec4 BodyColour(Opponent& o) {
    return o.skinnedMeshRenderer->MaterialInstance().baseColor;
}

std::shared_ptr<Texture> BodyTexture(Opponent& o) {
    return o.skinnedMeshRenderer->MaterialInstance().mainTexture;
}
