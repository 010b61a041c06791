#pragma once
// An enemy. It stands idle until its group has detected the player, then runs straight at the player
// (4 units per second, turning at up to 500 degrees per second); touching the player while
// vulnerable loses the level. A saber hit takes one life point and the enemy dies in any case; with
// life left, four children of one life point less burst out around it from the world pool
// ("BasicOpponent"), knocked outward, invincible for temporaryInvincibility seconds, chasing after
// 0.5 s. Every death is one kill, so an enemy placed with life L stands for (4^L - 1) / 3 kills.
//
// Contacts are judged by the other collider's layer: Layers::kPlayer is the player's body,
// Layers::kSaber the saber's hit box. The enemy's own trigger collider sits on Layers::kEnemy, on
// this object.
//
// The armed enemies derive from it and replace most of the virtual steps, keeping InitGroup, the
// trigger handler and the life, splitting and death of LoseLife.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Animator;
class EnemyGroup;
class EventManager;
class GameStartedEvent;
class Material;
class MeshRenderer;
class NavMeshAgent;
class Rigidbody;
class Texture;
class Transform;

class Opponent : public Component {
public:
    // The split and the chase, in world units, seconds and degrees.
    static constexpr float kRunSpeed = 4.0f;
    static constexpr float kTurnSpeed = 500.0f;
    static constexpr float kPushBackImpulse = 100.0f;
    static constexpr float kChildPostInitDelay = 0.5f;
    static constexpr float kChildSearchRadius = 2.0f;  // navigation mesh search around a child's corner
    static constexpr float kHitEffectHeight = 0.5f;
    static constexpr float kMarkerHeightAboveLife = 3.0f;

    // Resets the enemy for a new life on the field; runs at every enable.
    virtual void Init();
    // Joins enemyGroup and returns the kills this enemy stands for; a placed enemy also reports them
    // to the session (GameSession::AddAmountEnemies). A child only joins and returns its count.
    virtual int InitGroup(EnemyGroup* newGroup);
    // Takes one hit and dies, splitting while life remains. tellGroup alerts the group (saber hits);
    // reflected bullets and missiles pass false. It does not test isDead: the callers do.
    virtual void LoseLife(bool tellGroup);

    // Starts (true) or stops (false) the chase.
    void FollowPlayer(bool shouldFollow);
    // Prepares a pooled copy as a child of a split, before it is activated: life, target and group,
    // invincible, facing parentPosition, pushed away from it by Init.
    void ParentInit(int newLife, Transform* newPlayerTransform, const glm::vec3& parentPosition,
                    EnemyGroup* newGroup);
    // Listener for the start of play: the player to chase.
    void OnGameStarted(const GameStartedEvent& e);

    // Kills in a split tree of the given life: 1 + 4 + ... + 4^(life - 1); 0 for life below 1.
    static int SplitTreeKills(int life);
    // The most pooled children a placed enemy of this life can have out at once: every one of the
    // tree's last generation, 4^(life - 1), plus a pooled parent still out while its four come out
    // (life 3 and more); 4 for life 2, none for life 1.
    static int PooledChildrenPeak(int life);

    // Read-only views for the group, the detectors and tests.
    int Life() const { return life; }
    bool IsDead() const { return isDead; }
    bool IsAChild() const { return isAChild; }
    bool IsTemporaryInvincible() const { return isTemporaryInvincible; }
    bool IsRunningAfterPlayer() const { return runningAfterPlayer; }
    EnemyGroup* Group() const { return enemyGroup.Get(); }
    int OriginalAmountEnemies() const { return originalAmountEnemies; }
    glm::vec3 PushBackForce() const { return pushBackForce; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

    // Scene-set parts and tuning.
    // Material per life value: entry life - 1. It must cover the largest life of this template.
    std::vector<std::shared_ptr<Material>> lifeMaterials;
    // Remaining life points; also the enemy's uniform scale.
    int life = 1;
    Ref<Animator> ownAnimator;  // states "Idle" and "Run" on layer 0
    Ref<Rigidbody> ownRigidbody;
    Ref<NavMeshAgent> navMeshAgent;                // never steers; kept on the enemy's position
    Ref<MeshRenderer> skinnedMeshRenderer;         // the body: material per life, face texture
    std::shared_ptr<Texture> unhappyMouthTexture;  // face while chasing
    std::shared_ptr<Texture> damagedTexture;       // face of a fresh child
    // Length of a child's invincible window, seconds.
    float temporaryInvincibility = 0.3f;

protected:
    bool isDead = false;
    Ref<Transform> ownTransform;
    Ref<Transform> playerTransform;
    Ref<EnemyGroup> enemyGroup;
    bool runningAfterPlayer = false;
    int originalAmountEnemies = 1;

    // Adds OnGameStarted as a listener for the start of play (taken off again when destroyed).
    void ListenForGameStart();
    // For an enemy that keeps the material it was placed with (no life materials applied): its face
    // copy is made now, at load, rather than at its first face in play.
    void CopyDrawnMaterialForFaces();

private:
    Routine ChildPostInit();
    // The enemy's own material copy gets the face texture (texture slot 0); other enemies keep theirs.
    void ShowFace(const std::shared_ptr<Texture>& face);
    void ApplyLifeMaterial();
    void ShowKillMarker();

    bool isAChild = false;
    bool isTemporaryInvincible = false;
    float currentTemporaryInvincibility = 0.0f;
    glm::vec3 pushBackForce{0.0f};
    // The bus the start listener went to, so that it can be taken off again.
    Ref<EventManager> listenedBus;
    // A copy of the life material made when the life is applied (for pooled copies: when the pool
    // makes them), drawn from the first face on: showing a face copies nothing during play, and the
    // body draws with the shared material (batched with the others) until then. One copy is kept
    // per life, so that a pooled split handed out again with a life it had before copies nothing.
    struct FaceCopy {
        std::shared_ptr<Material> material;
        std::shared_ptr<Material> source;
    };
    std::vector<FaceCopy> faceCopies;  // by life - 1
    // The copy for lifeMaterials[lifeIndex], made again when that material changed, else reset to it.
    const FaceCopy& FaceCopyOf(size_t lifeIndex);
    std::shared_ptr<Material> faceMaterial;
    std::shared_ptr<Material> faceMaterialSource;
};
