#include "flow/LevelEscalation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "enemies/ArmedOpponent.h"
#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "enemies/RocketOpponent.h"
#include "engine/core/Transform.h"
#include "flow/FinishLine.h"

namespace {

// A draw in [0, 1) for the enemy at `index` under a seed (splitmix64: neighbours are unrelated).
float Draw(uint64_t seed, uint64_t index) {
    uint64_t z = seed * 0x9e3779b97f4a7c15ULL + (index + 1) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1 << 24);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void LevelEscalation::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("basicShare", shares.basicShare);
    v.Field("armedShare", shares.armedShare);
    v.Field("rocketShare", shares.rocketShare);
    v.Field("raisedShare", shares.raisedShare);
    v.Field("timerScale", shares.timerScale);
    v.Field("timedShare", shares.timedShare);
    v.Field("killBudget", shares.killBudget);
    v.Field("minGroups", minGroups);
}

// The first endless level plays about as hard as the last levels of the campaign; the bound is as
// hard as the expert bot still wins on every seed (docs/balance.md).
LevelEscalation::Shares LevelEscalation::ForEndless(int levelsPast) {
    const float t = 1.0f - std::exp(-static_cast<float>(std::max(levelsPast, 0)) / kEndlessScale);
    Shares s;
    s.basicShare = Lerp(0.7f, 1.0f, t);
    s.armedShare = Lerp(0.5f, 0.72f, t);
    s.rocketShare = Lerp(0.3f, 0.75f, t);
    s.raisedShare = Lerp(0.1f, 0.28f, t);
    s.timerScale = Lerp(0.85f, 0.64f, t);
    s.timedShare = Lerp(0.1f, 0.45f, t);
    s.killBudget = static_cast<int>(std::lround(Lerp(kFirstEndlessKills, kLastEndlessKills, t)));
    return s;
}

void LevelEscalation::Apply(uint64_t seed) {
    if (applied)
        return;
    applied = true;
    std::vector<EnemyGroup*> groups;
    gameObject().GetComponentsInChildren(groups);
    std::vector<Opponent*> members;
    // The enemies beyond the first of their group, in the order of their draw: the first to leave
    // when the kept ones stand for more kills than the budget.
    std::vector<std::pair<float, Opponent*>> spare;
    int kills = 0;
    uint64_t index = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        EnemyGroup* group = groups[g];
        // The finish's guards stay whole: a run straight at the line meets them all.
        const Transform* section = group->transform().Parent();
        const bool guardsFinish = section && section->gameObject().GetComponentInChildren<FinishLine>();
        if (!guardsFinish && !group->isUsingDelay && !group->instantPursuit &&
            Draw(seed ^ 0x7113ULL, g) < shares.timedShare) {
            // It comes by itself, the later in the level the later.
            group->isUsingDelay = true;
            group->delay = kTimedDelay * static_cast<float>(g + 1);
        }
        if (group->isUsingDelay || group->instantPursuit)
            group->delay *= std::max(shares.timerScale, 0.0f);
        members.clear();
        group->gameObject().GetComponentsInChildren(members);
        bool kept = false;
        for (Opponent* o : members) {
            const bool armed = dynamic_cast<ArmedOpponent*>(o) != nullptr;
            const bool rocket = dynamic_cast<RocketOpponent*>(o) != nullptr;
            const float share = rocket ? shares.rocketShare : armed ? shares.armedShare : shares.basicShare;
            const float draw = Draw(seed, index++);
            if (kept && !guardsFinish && draw >= share) {
                o->gameObject().SetActive(false);
                continue;
            }
            if (!armed && o->life == 1 && Draw(seed ^ 0x5eedULL, index) < shares.raisedShare) {
                o->life = 2;
                o->Init();  // the scale and the material of the new life
            }
            kills += Opponent::SplitTreeKills(o->life);
            if (kept && !guardsFinish)
                spare.emplace_back(draw, o);
            kept = true;
        }
    }
    if (shares.killBudget <= 0)
        return;
    std::sort(spare.begin(), spare.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [draw, o] : spare) {
        if (kills <= shares.killBudget)
            break;
        kills -= Opponent::SplitTreeKills(o->life);
        o->gameObject().SetActive(false);
    }
}
