/*
 * Awake installs one callback on the neighbouring Slicer; from then on the cuts drive the work,
 * and the world pool is looked up afresh at each.
 */
#include "player/SwordHitOnCut.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/slicing/Slicer.h"
#include "gamecore/GameConstants.h"
#include "pools/Pool.h"

void SwordHitOnCut::Awake() {
    Slicer* slicer = gameObject().GetComponent<Slicer>();
    if (!slicer) {
        Log::Error("SwordHitOnCut on '" + gameObject().Name() + "' has no Slicer beside it");
        return;
    }
    slicer->onCut = [](const glm::vec3& point, const glm::vec3&) {
        Pool* pool = Pool::Instance.Get();
        if (!pool)
            return;
        if (GameObject* effect = pool->GetPooledObject(PoolTags::kSwordHit)) {
            // Placed before activation, so the effect does not appear at its previous spot;
            // activation also marks the copy as in use.
            effect->transform().SetPosition(point);
            effect->SetActive(true);
        }
    };
}
