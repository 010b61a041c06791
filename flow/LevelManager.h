#pragma once
// The level spawner of the game scene: places a copy of one level template per scene load.
//
// Numbered levels: stored level n places levels[n - 1] while n is within the campaign. Past it come
// the endless levels: endlessBossLevels on every bossInterval-th number, endlessLevels otherwise, one
// tier (one entry further down its list, the last kept for ever) every endlessTierLength levels, and
// the generator of the placed copy seeded by the level number, so that a number always builds the
// same level. A copy that carries a LevelEscalation gets its shares applied after the build, an
// endless one with the shares of its number (LevelEscalation::ForEndless). Without endless templates the campaign wraps around (stored level count + 1 places the
// first template again).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class TutorialLevel;

class LevelManager final : public Component {
public:
    // The tutorial template (its root carries a TutorialLevel) and the numbered levels in play order.
    Ref<GameObject> tutoriaLevel;
    std::vector<Ref<GameObject>> levels;
    // Generated levels after the campaign, easiest first.
    std::vector<Ref<GameObject>> endlessLevels;
    std::vector<Ref<GameObject>> endlessBossLevels;
    int bossInterval = 6;
    int endlessTierLength = 6;

    // What numbered level `level` (0-based) places: the template, and the pass its generator is
    // seeded for (0: the template's own seed).
    struct Placement {
        const GameObject* original = nullptr;
        int seedPass = 0;
        int levelsPast = 0;  // endless levels: how far past the campaign (1 for the first); else 0
    };
    Placement PlacementFor(int level) const;
    // Whether stored level n (1-based; 0 is the tutorial) is a boss level: its template says so.
    bool IsBossLevel(int storedLevel) const;

    // Places numbered level `level` (0-based: stored level - 1), wrapping around the templates.
    void Init(int level);
    // Places the tutorial and returns the TutorialLevel of the copy's root (nullptr without one).
    TutorialLevel* SpawnTutorialLevel();
    // The copy placed by the last call, for tests and tools.
    GameObject* SpawnedLevel() const { return spawned.Get(); }

    void VisitFields(FieldVisitor& v) override;

private:
    // A generated layout without a finish line (or too few fights) is built again from another seed, at most this often.
    static constexpr int kBuildAttempts = 8;
    static constexpr int kRetryPassStride = 100003;
    // Half the width of the lane a run straight ahead from the start sweeps (half a section tile).
    static constexpr float kStraightRunHalfWidth = 8.0f;
    void SpawnLevel(int level);
    // Builds the layout of a copy that carries a generator, seeded for the pass; false when the
    // layout has no finish line, or (when its LevelEscalation asks for a number of groups) fewer
    // groups than that or a finish straight ahead of the start.
    static bool BuildsAFinish(GameObject& copy, int seedPass);
    static void Escalate(GameObject& copy, const Placement& placement);
    Ref<GameObject> spawned;
};
