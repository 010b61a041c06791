#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "enemies/Bullet.h"
#include "enemies/Missile.h"
#include "enemies/Opponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "pickups/Coin.h"
#include "player/Lightsaber.h"
#include "player/Player.h"

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec2 Ground(const glm::vec3& p) {
    return {p.x, p.z};
}

glm::vec2 Unit(const glm::vec2& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : glm::vec2(0.0f);
}

// Distance from p to an axis-aligned ground rectangle (0 inside).
float DistanceToRect(const glm::vec2& p, const Bounds& b) {
    const float dx = std::max(std::abs(p.x - b.center.x) - b.extents.x, 0.0f);
    const float dz = std::max(std::abs(p.y - b.center.y) - b.extents.y, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

AutoplayBot::Skill AutoplayBot::Expert() {
    Skill s;
    s.name = "expert";
    return s;
}

// The novice's numbers: a casual player's reaction time, a throw let go a little early and judged
// by eye and worse from afar, enemies and shots out of its short sight ignored, dodges that come
// late. Tuned with `boomblade balance` so that it wins nearly every early level and about half of the
// last ones (docs/balance.md).
AutoplayBot::Skill AutoplayBot::Novice() {
    Skill s;
    s.name = "novice";
    s.reactionDelay = 0.35f;
    s.aimError = 25.0f * kPi / 180.0f;
    s.reachError = 0.25f;
    s.spinClearance = 0.3f;
    s.spinWarning = 0.05f;
    s.shortHorizon = 0.12f;
    s.longHorizon = 0.35f;
    s.perception = 4.0f;
    s.aimErrorDistance = 6.0f;
    s.kiteRoom = 0.0f;
    s.varied = true;
    return s;
}

AutoplayBot::Skill AutoplayBot::Random() {
    Skill s;
    s.name = "random";
    s.varied = true;
    return s;
}

AutoplayBot::Skill AutoplayBot::Forward() {
    Skill s;
    s.name = "forward";
    s.holdForward = true;
    return s;
}

std::optional<AutoplayBot::Skill> AutoplayBot::SkillNamed(const std::string& name) {
    for (const Skill& s : {Expert(), Novice(), Random(), Forward()}) {
        if (s.name == name)
            return s;
    }
    return std::nullopt;
}

AutoplayBot::AutoplayBot(Skill s, uint64_t seed)
    : skill(std::move(s)),
      random(static_cast<uint32_t>(seed ^ (seed >> 32) ^ 0x5bd1e995u)),
      varied(skill.varied),
      state(seed) {}

void AutoplayBot::DrawThrowErrors() {
    aimSlack = 0.0f;
    reachScale = 1.0f;
    if (skill.aimError > 0.0f)
        aimSlack = std::abs(std::normal_distribution<float>(0.0f, skill.aimError)(random));
    if (skill.reachError > 0.0f)
        reachScale = std::clamp(1.0f + std::normal_distribution<float>(0.0f, skill.reachError)(random), 0.6f, 1.5f);
}

bool AutoplayBot::NearestCoin(const glm::vec2& from, float reach, glm::vec2& at) {
    float best = reach;
    bool found = false;
    if (Scene* scene = Engine::Instance().ActiveScene()) {
        for (GameObject* root : scene->RootObjects()) {
            coinScratch.clear();
            coinKind.Collect(*root, coinScratch);
            for (const Coin* coin : coinScratch) {
                if (!coin->CanBePickedUp() || coin->IsBeingDragged())
                    continue;
                const glm::vec2 p = Ground(coin->transform().Position());
                if (const float d = glm::distance(from, p); d < best) {
                    best = d;
                    at = p;
                    found = true;
                }
            }
        }
    }
    return found;
}

// Walks to the nearest coin while the level's budget lasts; its magnet zone does the rest.
bool AutoplayBot::FetchCoin(const glm::vec2& from, float dt) {
    glm::vec2 coin(0.0f);
    if (coinTimeLeft <= 0.0f || !NearestCoin(from, kCoinReach, coin))
        return false;
    coinTimeLeft -= dt;
    phase = Phase::Collect;
    axes = ChooseDirection(from, Unit(coin - from), 2.5f, 3.0f);
    return true;
}

void AutoplayBot::CollectObstacles(Level* level) {
    obstaclesOf = level;
    obstacles.clear();
    if (!level)
        return;
    // Walls and blocks are the level's solid colliders standing on the ground; the ground tiles
    // lie below it.
    colliders.clear();
    colliderKind.Collect(level->gameObject(), colliders);
    Bounds ground{level->transform().Position(), glm::vec3(0.0f)};
    for (const Collider* c : colliders) {
        if (!c->isTrigger && c->Enabled() && c->Layer() == 0) {
            ground.Encapsulate(c->WorldBounds().Min());
            ground.Encapsulate(c->WorldBounds().Max());
        }
    }
    walkGrid.Build({ground.Min().x, ground.Min().z}, {ground.Max().x, ground.Max().z});
    // A merged level (MeshMerger) collides through one mesh around everything; its pieces' boxes,
    // switched off but still in place, are the obstacles.
    for (const Collider* c : colliders) {
        if (c->isTrigger || c->Layer() != 0 || dynamic_cast<const MeshCollider*>(c))
            continue;
        const Bounds b = c->WorldBounds();
        if (b.Max().y < 0.3f || b.Min().y < -0.2f)
            continue;
        obstacles.push_back({{b.center.x, b.center.z, 0.0f}, {b.extents.x, b.extents.z, 0.0f}});
    }
}

float AutoplayBot::ObstaclePenalty(const glm::vec2& p) const {
    float penalty = 0.0f;
    for (const Bounds& b : nearObstacles) {
        const float d = DistanceToRect(p, b);
        if (d < kObstacleMargin)
            penalty += (kObstacleMargin - d) * 20.0f;
    }
    return penalty;
}

void AutoplayBot::CollectShots(const glm::vec2& me) {
    shots.clear();
    Scene* scene = Engine::Instance().ActiveScene();
    if (!scene)
        return;
    // Projectiles are pooled copies at the top of the scene.
    for (GameObject* root : scene->RootObjects()) {
        if (!root->ActiveInHierarchy())
            continue;
        const Transform& t = root->transform();
        if (skill.perception > 0.0f && glm::distance(Ground(t.Position()), me) > skill.perception)
            continue;
        if (const Bullet* b = bulletKind.First(*root)) {
            if (!b->IsReversed())
                shots.push_back({Ground(t.Position()), Ground(t.Forward()) * Bullet::kSpeed, 0.4f});
        } else if (missileKind.First(*root)) {
            shots.push_back({Ground(t.Position()), -Ground(t.Forward()) * Missile::kSpeed, kMissileMargin});
        }
    }
}

float AutoplayBot::ShotClearance(const glm::vec2& from, const glm::vec2& to, float horizon) const {
    float best = std::numeric_limits<float>::max();
    const glm::vec2 walk = (to - from) / std::max(horizon, 1e-3f);
    for (const Shot& s : shots) {
        // Relative motion: closest approach of the player and the shot within the horizon.
        const glm::vec2 a = from - s.position;
        const glm::vec2 b = walk - s.velocity;
        const float bb = glm::dot(b, b);
        const float t = bb > 1e-8f ? std::clamp(-glm::dot(a, b) / bb, 0.0f, horizon) : 0.0f;
        // The player's body is about 0.45 across; the shot's own size comes off too.
        best = std::min(best, glm::length(a + b * t) - s.radius - 0.45f);
    }
    return best;
}

float AutoplayBot::Clearance(const glm::vec2& from, const glm::vec2& to, float horizon) const {
    float best = ShotClearance(from, to, horizon);
    for (const Threat& t : threats) {
        glm::vec2 predicted = t.position;
        if (t.chasing) {
            // A chasing enemy runs straight at the player; it gets at most as far as the player is.
            const glm::vec2 run = from - t.position;
            const float length = glm::length(run);
            const float step = std::min(Opponent::kRunSpeed * horizon, length);
            predicted += Unit(run) * step;
        }
        best = std::min(best, glm::distance(to, predicted) - t.radius);
    }
    return best;
}

glm::vec2 AutoplayBot::ChooseDirection(const glm::vec2& from, const glm::vec2& goal, float safeCap,
                                       float goalWeight, float roomWeight) {
    // Only the walls and blocks a step can come within the margin of (no step is longer than the
    // far one), in their order: the same penalties, without the rest of a large level.
    const float stepReach = moveSpeed * std::max(skill.shortHorizon, skill.longHorizon) + kObstacleMargin + 0.01f;
    nearObstacles.clear();
    for (const Bounds& b : obstacles) {
        if (DistanceToRect(from, b) < stepReach)
            nearObstacles.push_back(b);
    }
    glm::vec2 best(0.0f);
    float bestScore = -std::numeric_limits<float>::max();
    for (int i = 0; i < kDirections; ++i) {
        const float a = 2.0f * kPi * (static_cast<float>(i) + fanTurn) / kDirections;
        const glm::vec2 dir(std::sin(a), std::cos(a));
        const glm::vec2 nearStep = from + dir * moveSpeed * skill.shortHorizon;
        const glm::vec2 farStep = from + dir * moveSpeed * skill.longHorizon;
        const float clearance = std::min(Clearance(from, nearStep, skill.shortHorizon),
                                         0.5f * Clearance(from, farStep, skill.longHorizon) + 0.5f * safeCap);
        float score = std::min(clearance, safeCap) + goalScale * goalWeight * glm::dot(dir, goal);
        score -= ObstaclePenalty(nearStep) + 0.5f * ObstaclePenalty(farStep);
        // Open ground counts only on a way that is safe to begin with: never a reason to meet a shot.
        if (roomWeight > 0.0f && clearance > 0.0f)
            score += roomWeight * std::min(clearance / kRoomSafe, 1.0f) * walkGrid.Room(from, dir, kRoomLook) / kRoomLook;
        if (score > bestScore) {
            bestScore = score;
            best = dir;
        }
    }
    return best;
}

void AutoplayBot::Vary(double time) {
    if (!varied || time < nextVary)
        return;
    nextVary = time + kVaryEvery;
    const auto next = [this] {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return static_cast<float>((z ^ (z >> 31)) >> 40) / static_cast<float>(1 << 24);  // 0 … 1
    };
    fanTurn = next();
    goalScale = 0.75f + 0.5f * next();
}

void AutoplayBot::Poll(Input& /*input*/, double time) {
    const GameManager* session = GameManager::Instance.Get();
    const bool playing = session && !session->IsGameFinished() && !session->changingScene;
    if (skill.holdForward) {
        axes = playing ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f);
        phase = playing ? Phase::Approach : Phase::Idle;
        return;
    }
    Vary(time);
    const int sampledBefore = walkGrid.Sampled();
    // A slow player keeps doing what it decided until it looks again; the end of the play lets go
    // at once.
    if (!playing || skill.reactionDelay <= 0.0f || time >= nextDecision)
        Look(time);
    // The rest of the level's walk grid: what this step's questions left of the step's samples, in
    // rings round the player (whatever a decision needs is sampled when it asks).
    walkGrid.Prepare(kGridSamplesPerStep - (walkGrid.Sampled() - sampledBefore), gridFrom);
}

void AutoplayBot::Look(double time) {
    // The time budgets (coins, closing in) run on the time since the last decision, not the
    // frame's: a slow player decides only every reaction delay.
    sinceDecision = lastDecision < 0.0 ? Engine::Instance().GetTime().deltaTime
                                       : static_cast<float>(time - lastDecision);
    lastDecision = time;
    Decide();
    if (skill.reactionDelay > 0.0f) {
        const float jitter = std::uniform_real_distribution<float>(0.7f, 1.3f)(random);
        nextDecision = time + skill.reactionDelay * jitter;
    }
}

int AutoplayBot::CountThrowsAt(const Opponent* target, int throwCount) {
    if (throwCount != lastThrowCount) {
        lastThrowCount = throwCount;
        throwsAtTarget = target == lastTarget ? throwsAtTarget + 1 : 1;
        lastTarget = target;
    } else if (target != lastTarget) {
        lastTarget = nullptr;
        throwsAtTarget = 0;
    }
    return throwsAtTarget;
}

void AutoplayBot::GiveUpIfNoCloser(const Opponent* target, float distance, float dt) {
    if (target != approached || distance < closest - kCloserBy) {
        approached = target;
        closest = distance;
        approachStalled = 0.0f;
        return;
    }
    approachStalled += dt;
    if (approachStalled > kCloseInSeconds) {
        // Pressed against the far side of a wall with no way round: left alone like one in a wall.
        givenUp.push_back(target);
        approached = nullptr;
    }
}

void AutoplayBot::Decide() {
    axes = glm::vec2(0.0f);
    phase = Phase::Idle;
    GameManager* session = GameManager::Instance.Get();
    if (!session || session->IsGameFinished() || session->changingScene)
        return;
    Player* player = session->player.Get();
    Lightsaber* saber = player ? player->lightsaber.Get() : nullptr;
    if (!player || !saber)
        return;
    if (!session->gameStarted) {
        phase = Phase::Start;
        axes = {0.0f, 1.0f};
        return;
    }
    if (player->IsSpinning())
        return;
    moveSpeed = std::max(player->movementSpeed, 0.1f);
    Level* level = session->currentLevel.Get();
    if (obstaclesOf.Get() != level) {
        coinTimeLeft = kCoinBudget;
        givenUp.clear();
    }
    const glm::vec2 me = Ground(player->transform().Position());
    if (obstaclesOf.Get() != level || (level && obstacles.empty())) {
        CollectObstacles(level);
        gridFrom = me;  // the grid is prepared round here, where the first ways are looked for
    }

    CollectShots(me);
    // A shot about to reach the player where it stands.
    const bool shotIncoming = ShotClearance(me, me, skill.spinWarning) < kShotSpinDistance - 0.45f;
    threats.clear();
    const Opponent* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    float nearestClearance = std::numeric_limits<float>::max();
    if (Scene* scene = Engine::Instance().ActiveScene()) {
        for (GameObject* root : scene->RootObjects()) {
            scratch.clear();
            opponentKind.Collect(*root, scratch);
            for (const Opponent* o : scratch) {
                if (o->IsDead() || !o->IsActiveAndEnabled())
                    continue;
                const glm::vec2 at = Ground(o->transform().Position());
                // The enemy's scale is its life; its body is about half a unit across per point.
                const float radius = 0.45f * static_cast<float>(std::max(o->Life(), 1));
                const float d = glm::distance(me, at);
                if (skill.perception <= 0.0f || d - radius <= skill.perception)
                    threats.push_back({at, radius, o->IsRunningAfterPlayer()});
                nearestClearance = std::min(nearestClearance, d - radius);
                if (d < nearestDistance && std::find(givenUp.begin(), givenUp.end(), o) == givenUp.end()) {
                    nearestDistance = d;
                    nearest = o;
                }
            }
        }
    }

    const float dt = sinceDecision;
    if (!nearest) {
        // Every enemy is dead: the coins first, then through the finish line, a little past its middle.
        if (FetchCoin(me, dt))
            return;
        phase = Phase::Finish;
        const Transform* finish = level ? level->GetFinishLineTransform() : nullptr;
        if (!finish)
            return;
        const glm::vec2 line = Ground(finish->Position());
        const glm::vec2 across = Unit(Ground(finish->Forward()));
        const glm::vec2 goal = line + across * 3.0f;
            // Close to the line, straight on: a level may end in a wall right behind its finish line,
        // which the walls' margin would otherwise keep the player from reaching. Close means in
        // front of the line itself, not beside it behind a wall of another part of the level.
        const glm::vec2 along(across.y, -across.x);
        if (!shotIncoming && std::abs(glm::dot(me - line, across)) < 3.0f &&
            std::abs(glm::dot(me - line, along)) < kFinishHalfWidth) {
            axes = Unit(goal - me);
            return;
        }
        axes = ChooseDirection(me, walkGrid.Toward(me, goal), 1.0f, 4.0f);
        return;
    }

    // Away from the enemies, weighted by closeness: where a kite leans to.
    glm::vec2 away(0.0f);
    for (const Threat& t : threats) {
        const glm::vec2 d = me - t.position;
        const float l2 = std::max(glm::dot(d, d), 0.25f);
        if (t.chasing || l2 < 36.0f)
            away += d / l2;
    }
    away = Unit(away);

    const bool chased = std::any_of(threats.begin(), threats.end(), [](const Threat& t) { return t.chasing; });
    if (!chased && nearestClearance > kCoinClearance && FetchCoin(me, dt))
        return;

    if (!player->HasLightSaber()) {
        // The saber is out: keep clear; with nobody close, walk towards it to catch it sooner.
        phase = Phase::Kite;
        const glm::vec2 toSaber = Unit(Ground(saber->transform().Position()) - me);
        const glm::vec2 lean = nearestClearance < 6.0f ? away : toSaber;
        axes = ChooseDirection(me, lean, 5.0f, 1.0f, skill.kiteRoom);
        return;
    }

    // The enemy the character faces (the wide detector's choice), else the nearest one.
    const Opponent* target = nearest;
    if (const Transform* followed = player->followedEnemy.Get()) {
        const Opponent* o = followed->gameObject().GetComponent<Opponent>();
        if (o && !o->IsDead() && o->IsActiveAndEnabled() &&
            std::find(givenUp.begin(), givenUp.end(), o) == givenUp.end())
            target = o;
    }
    const glm::vec2 targetAt = Ground(target->transform().Position());
    const glm::vec2 toTarget = targetAt - me;
    const float targetDistance = glm::length(toTarget);

    if (!saber->CanBeLaunched()) {
        // Caught: one step arms it again. Step the safe way.
        wasReady = false;
        phase = Phase::Arm;
        axes = ChooseDirection(me, away, 5.0f, 0.5f, skill.kiteRoom);
        return;
    }

    if (!wasReady)
        DrawThrowErrors();
    wasReady = true;
    // The thrown box is 6 units wide and flies 8 × (1 + 2r) units out; keep a margin on both.
    float reach = (Lightsaber::kOutwardSpeed * (1.0f + 2.0f * saber->ChargeRatio()) + 1.0f) * reachScale;
    if (CountThrowsAt(target, saber->ThrowCount()) >= kThrowsBeforeClosingIn) {
        reach = kCloseInReach;  // pressed into a wall where throws miss it: the spin takes it
        closingIn += dt;
        if (closingIn > kCloseInSeconds) {
            // Out of reach inside a wall: left alone; the finish line ends a level all the same.
            givenUp.push_back(target);
            closingIn = 0.0f;
        }
    } else {
        closingIn = 0.0f;
    }
    const Transform* model = player->characterTransform.Get();
    glm::vec2 facing = Unit(Ground(model ? model->Forward() : player->transform().Forward()));
    const float cosine = targetDistance > 1e-3f ? glm::dot(facing, toTarget / targetDistance) : 1.0f;
    const float halfWidth = 2.2f;
    const float allowed = std::atan2(halfWidth, std::max(targetDistance, 1.0f));
    const float slack = skill.aimErrorDistance > 0.0f ? aimSlack * targetDistance / skill.aimErrorDistance : aimSlack;
    const bool aligned = cosine >= std::cos(std::min(std::min(allowed, 0.6f) + slack, kPi));

    // A shot about to arrive is met with a spin when the throw that follows goes the target's way, or
    // when it is too close to step aside from; otherwise the fan below steps out of its way.
    const bool meetShot = shotIncoming && (cosine > 0.5f || ShotClearance(me, me, skill.spinWarning * 0.5f) < 0.5f);
    const bool inSight = walkGrid.Sees(me, targetAt);
    if (nearestClearance < skill.spinClearance || meetShot || (aligned && inSight && targetDistance <= reach)) {
        phase = Phase::Throw;  // let go: spin, then throw
        return;
    }
    // A target behind a wall or a block is walked round to, never thrown at.
    if (targetDistance > reach - 1.0f || !player->followedEnemy || !inSight) {
        // Walking at it also turns the character towards it when nothing is followed.
        phase = Phase::Approach;
        axes = ChooseDirection(me, walkGrid.Toward(me, targetAt), 2.5f, 3.0f);
        GiveUpIfNoCloser(target, targetDistance, dt);
        return;
    }
    // In reach but the character is still turning towards its choice: hold off the enemies.
    phase = Phase::Kite;
    axes = ChooseDirection(me, away, 5.0f, 0.5f, skill.kiteRoom);
}
