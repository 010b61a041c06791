/*
 * Carries an enemy from activation to death and passes its remaining life on to pooled children.
 * Init resets it at each enable; for a child, ParentInit has run just before, and Init completes
 * the work with the group entry, the face and the push. Update moves it once FollowPlayer has set
 * it running, and a saber contact leads to LoseLife, which splits, reports and finally deactivates
 * it. The life value drives scale, material, sound, kill count and marker height, so the order in
 * which it changes matters.
 */
#include "enemies/Opponent.h"

#include <array>
#include <string>

#include "enemies/EnemyGroup.h"
#include "enemies/EnemyHitFeedback.h"
#include "enemies/EnemyTargeting.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameSession.h"
#include "gamecore/GameStartedEvent.h"
#include "pools/Pool.h"
#include "pools/UIPool.h"

namespace {
// The children's corners, as (forward, left) offsets along the world axes, not the enemy's facing.
constexpr std::array<glm::vec2, 4> kChildCorners{
    {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}}};
const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kWorldForward(0.0f, 0.0f, 1.0f);
const glm::vec3 kWorldLeft(-1.0f, 0.0f, 0.0f);

// A unit vector, or zero for a vector too short to have a direction.
glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > Math::kEpsilon ? v / length : glm::vec3(0.0f);
}
}  // namespace

void Opponent::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("lifeMaterials", lifeMaterials);
    v.Field("life", life);
    v.Field("ownAnimator", ownAnimator);
    v.Field("ownRigidbody", ownRigidbody);
    v.Field("navMeshAgent", navMeshAgent);
    v.Field("skinnedMeshRenderer", skinnedMeshRenderer);
    v.Field("unhappyMouthTexture", unhappyMouthTexture);
    v.Field("damagedTexture", damagedTexture);
    v.Field("temporaryInvincibility", temporaryInvincibility);
}

// term is the size of one generation and total the sum so far: life 3 gives 1 + 4 + 16 = 21. The
// sum fits a 32-bit int up to life 16.
int Opponent::SplitTreeKills(int treeLife) {
    if (treeLife < 1)
        return 0;
    int total = 1;
    int term = 1;
    for (int i = 1; i < treeLife; ++i) {
        term *= 4;
        total += term;
    }
    return total;
}

// For life 3, three children may already have split into 12 when the fourth puts out its 4 and is
// itself still active: 12 + 4 + 1 = 17. For life 2 the parent was placed, not pooled, so only its
// 4 children count.
int Opponent::PooledChildrenPeak(int treeLife) {
    if (treeLife < 2)
        return 0;
    int lastGeneration = 1;
    for (int i = 1; i < treeLife; ++i)
        lastGeneration *= 4;
    return treeLife == 2 ? lastGeneration : lastGeneration + 1;
}

void Opponent::ListenForGameStart() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(this, &Opponent::OnGameStarted));
        listenedBus = bus;
    }
}

void Opponent::Awake() {
    // ParentInit marks a pooled child before activating it, so a child skips the listener and
    // keeps the target its parent handed over.
    if (!isAChild)
        ListenForGameStart();
    ownTransform = &transform();
    // Update turns the enemy itself; an agent that also set the rotation would compete with it.
    if (navMeshAgent)
        navMeshAgent->updateRotation = false;
}

void Opponent::Start() {
    // The random start point keeps neighbouring enemies from idling in step.
    if (ownAnimator)
        ownAnimator->Play(AnimatorStates::kIdle, 0, Random::Range(0.0f, 1.0f));
}

void Opponent::OnEnable() {
    Init();
}

void Opponent::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &Opponent::OnGameStarted));
}

void Opponent::OnGameStarted(const GameStartedEvent& e) {
    playerTransform = e.playerTransform;
}

void Opponent::ApplyLifeMaterial() {
    if (!skinnedMeshRenderer)
        return;
    // Life is one-based and the list zero-based: life 1 draws entry 0, and life 3 with two entries
    // stops here.
    if (life < 1 || static_cast<size_t>(life) > lifeMaterials.size()) {
        Log::Error("Opponent '" + gameObject().Name() + "': no entry in lifeMaterials for life " +
                   std::to_string(life) + " (the list has " + std::to_string(lifeMaterials.size()) +
                   "); the material stays as it was");
        return;
    }
    const std::shared_ptr<Material>& source = lifeMaterials[static_cast<size_t>(life) - 1];
    skinnedMeshRenderer->SetSharedMaterial(source);
    // Every life's copy is made the first time (for a pooled copy: when the pool makes it), so that
    // a split handing the copy a life it never had copies nothing in play.
    if (faceCopies.size() < lifeMaterials.size()) {
        faceCopies.resize(lifeMaterials.size());
        for (size_t i = 0; i < lifeMaterials.size(); ++i)
            FaceCopyOf(i);
    }
    const FaceCopy& copy = FaceCopyOf(static_cast<size_t>(life) - 1);
    faceMaterial = copy.material;
    faceMaterialSource = copy.source;
}

// A null source empties the entry, which leaves faceMaterial null and sends ShowFace to the
// renderer's own instance. A changed source is cloned anew; otherwise the existing clone is
// reused.
const Opponent::FaceCopy& Opponent::FaceCopyOf(size_t lifeIndex) {
    const std::shared_ptr<Material>& source = lifeMaterials[lifeIndex];
    FaceCopy& copy = faceCopies[lifeIndex];
    if (!source) {
        copy = {};
    } else if (copy.source != source || !copy.material) {
        copy = {source->Clone(), source};
    } else {
        copy.material->mainTexture = source->mainTexture;  // no face of an earlier time left on it
    }
    return copy;
}

// Fills the same pair as ApplyLifeMaterial, so ShowFace recognises the drawn material as the
// source and can swap in the copy.
void Opponent::CopyDrawnMaterialForFaces() {
    if (!skinnedMeshRenderer || !skinnedMeshRenderer->material)
        return;
    faceMaterialSource = skinnedMeshRenderer->material;
    faceMaterial = faceMaterialSource->Clone();
}

void Opponent::ShowFace(const std::shared_ptr<Texture>& face) {
    if (!skinnedMeshRenderer)
        return;
    const std::shared_ptr<Material>& drawn = skinnedMeshRenderer->material;
    if (!faceMaterial || (drawn != faceMaterial && drawn != faceMaterialSource)) {
        skinnedMeshRenderer->MaterialInstance().SetTexture(0, face);  // the material was changed by others
        return;
    }
    // The first face swaps the shared material for the copy; later faces find the copy already
    // drawn and change only its texture.
    faceMaterial->SetTexture(0, face);
    if (drawn != faceMaterial)
        skinnedMeshRenderer->SetSharedMaterial(faceMaterial);
}

void Opponent::Init() {
    runningAfterPlayer = false;
    isDead = false;
    transform().SetLocalScale(glm::vec3(static_cast<float>(life)));
    ApplyLifeMaterial();
    if (!isAChild)
        return;
    // A split of an enemy without a group has none either.
    if (EnemyGroup* group = enemyGroup.Get())
        group->RegisterEnemy(this);
    // Has to follow ApplyLifeMaterial, which puts the shared material back and would wipe the
    // face.
    ShowFace(damagedTexture);
    // pushBackForce is a unit vector or zero, so the impulse has a strength of 100 or none.
    if (ownRigidbody)
        ownRigidbody->AddForce(pushBackForce * kPushBackImpulse, ForceMode::Impulse);
    StartRoutine(ChildPostInit());
}

Routine Opponent::ChildPostInit() {
    co_await WaitForSeconds(kChildPostInitDelay);
    // Ends what is left of the push, which would otherwise add to the steps Update takes during
    // the chase.
    if (ownRigidbody)
        ownRigidbody->SetVelocity(glm::vec3(0.0f));
    // A child born after the detection was refused by RegisterEnemy, so no group alert reaches it
    // and it must start itself.
    if (EnemyGroup* group = enemyGroup.Get(); group && group->WasPlayerDetected())
        FollowPlayer(true);
}

int Opponent::InitGroup(EnemyGroup* newGroup) {
    enemyGroup = newGroup;
    // A child's kills are already part of its placed ancestor's count; reporting them to the
    // session again would count them twice.
    if (isAChild)
        return originalAmountEnemies;
    originalAmountEnemies = SplitTreeKills(life);
    if (GameSession* session = GameSession::Current())
        session->AddAmountEnemies(originalAmountEnemies);
    return originalAmountEnemies;
}

void Opponent::Update() {
    const float dt = Time::DeltaTime();
    // The window advances ahead of the return below, so an enemy may move in the very frame it
    // closes. With 0.3 s and frames of 0.2 s that is the second frame.
    if (!isDead && isTemporaryInvincible) {
        currentTemporaryInvincibility += dt;
        if (currentTemporaryInvincibility >= temporaryInvincibility)
            isTemporaryInvincible = false;
    }
    if (isDead || !runningAfterPlayer || isTemporaryInvincible)
        return;
    const Transform* target = playerTransform.Get();
    if (!target)
        return;  // chasing before the start of play told it whom to chase
    Transform& own = *ownTransform;
    const glm::vec3 direction = Normalized(target->Position() - own.Position());
    // A frame of 0.02 s moves the enemy 0.08 units and turns it by at most 10 degrees.
    own.SetPosition(own.Position() + direction * kRunSpeed * dt);
    own.SetRotation(Math::RotateTowards(own.Rotation(), Math::LookRotation(direction), kTurnSpeed * dt));
}

// Runs after Update, so the agent receives the position reached in this frame.
void Opponent::LateUpdate() {
    if (navMeshAgent)
        navMeshAgent->SetNextPosition(ownTransform->Position());
}

void Opponent::OnTriggerEnter(Collider& other) {
    // A further contact after the fatal one would otherwise take another life point and split
    // again.
    if (isDead)
        return;
    const int layer = other.gameObject().Layer();
    if (layer == Layers::kPlayer && !isTemporaryInvincible) {
        if (GameSession* session = GameSession::Current())
            session->LoseTo(transform());
    }
    if (layer == Layers::kSaber && !isTemporaryInvincible)
        LoseLife(true);
}

void Opponent::LoseLife(bool tellGroup) {
    // Set first, so contacts arriving during the steps below are ignored. Life drops next, because
    // the sound, the children and the marker all use the reduced value.
    isDead = true;
    --life;
    const glm::vec3 position = transform().Position();
    Audio::Play(Sounds::kEnemyHit);
    Audio::Play(life > 0 ? Sounds::kSplitPop : Sounds::kKill);

    if (Pool* pool = Pool::Instance.Get()) {
        if (GameObject* effect = pool->GetPooledObject(PoolTags::kSwordHit)) {
            effect->transform().SetPosition(position + kWorldUp * kHitEffectHeight);
            effect->SetActive(true);
        }
    }
    if (EnemyHitFeedback* feedback = EnemyHitFeedback::Current())
        feedback->Pulse();

    if (life > 0) {
        Pool* pool = Pool::Instance.Get();
        for (const glm::vec2& corner : kChildCorners) {
            GameObject* copy = pool ? pool->GetPooledObject(PoolTags::kBasicOpponent) : nullptr;
            Opponent* child = copy ? copy->GetComponent<Opponent>() : nullptr;
            if (!child) {
                if (copy)
                    Log::Error("The pooled 'BasicOpponent' has no Opponent component; no child spawned");
                continue;
            }
            // For a parent at (10, 0, 20), corner (0.5, 0.5) gives (9.5, 0, 20.5) and corner (0.5,
            // -0.5) gives (10.5, 0, 20.5).
            const glm::vec3 target = position + kWorldForward * corner.x + kWorldLeft * corner.y;
            NavMeshHit hit;
            if (NavMesh::SamplePosition(target, hit, kChildSearchRadius))
                copy->transform().SetPosition(hit.position);
            // Comes after the placement, because ParentInit derives the facing and the push from
            // the copy's position.
            child->ParentInit(life, playerTransform.Get(), position, enemyGroup.Get());
            // Activated before the next request, or the pool would hand out the same copy again.
            copy->SetActive(true);
        }
    }

    // The alert follows the split, so children that have joined the list are told to chase as
    // well. The reference is then dropped, and a reused copy gets its group from the next
    // ParentInit.
    if (EnemyGroup* group = enemyGroup.Get()) {
        if (tellGroup)
            group->DetectPlayer();
        group->RemoveOpponent(this);
        enemyGroup = nullptr;
    }
    GameSession* session = GameSession::Current();
    if (session)
        session->KillEnemy();
    Haptics::Play(HapticPattern::LightImpact);
    if (EnemyTargeting* targeting = EnemyTargeting::Current())
        targeting->OnEnemyKilled(this);
    // Asked after KillEnemy, so a kill that finishes the game shows no marker.
    if (!session || !session->IsGameFinished())
        ShowKillMarker();
    // Comes last: an enemy taken from the pool stays active during its split and cannot be handed
    // out as its own child.
    gameObject().SetActive(false);
}

void Opponent::ShowKillMarker() {
    UIPool* pool = UIPool::Instance.Get();
    GameObject* marker = pool ? pool->GetPooledObject(PoolTags::kPlusOne) : nullptr;
    if (!marker)
        return;
    // Life is already reduced here: an enemy hit at life 3 shows its marker 2 + 3 = 5 units up.
    const float height = static_cast<float>(life) + kMarkerHeightAboveLife;
    marker->transform().SetPosition(transform().Position() + kWorldUp * height);
    marker->SetActive(true);
}

void Opponent::ParentInit(int newLife, Transform* newPlayerTransform, const glm::vec3& parentPosition,
                          EnemyGroup* newGroup) {
    life = newLife;
    playerTransform = newPlayerTransform;
    enemyGroup = newGroup;
    isAChild = true;
    isTemporaryInvincible = true;
    currentTemporaryInvincibility = 0.0f;
    // transform() rather than ownTransform: a pooled copy that was never active has not cached it yet.
    Transform& own = transform();
    own.LookAt(parentPosition);
    // Only the heading is kept, so a child placed higher or lower than its parent still stands
    // upright.
    own.SetEulerAngles(glm::vec3(0.0f, own.EulerAngles().y, 0.0f));
    // Points from parent to child: an offset of (-0.5, 0, 0.5) becomes about (-0.71, 0, 0.71).
    pushBackForce = Normalized(own.Position() - parentPosition);
}

// Stopping only clears the flag; the run animation and the chasing face stay as they are.
void Opponent::FollowPlayer(bool shouldFollow) {
    runningAfterPlayer = shouldFollow;
    if (!shouldFollow)
        return;
    if (ownAnimator)
        ownAnimator->CrossFade(AnimatorStates::kRun, 0.05f, 0, Random::Range(0.0f, 1.0f));
    ShowFace(unhappyMouthTexture);
}
