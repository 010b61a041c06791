#pragma once
// Builds a level from hand-made section templates, once, before its first frame. From one initial
// section it attaches a new section at each exit spot of every placed section, depth first, until
// the size budget (MaxLevelSize) or the depth limit (MaxAllowedOrder) is reached; an exit that gets
// no section is capped with a dead end. A new section must not overlap what is placed (its parent
// aside), tag rules bound how many sections of a tag the level gets, and one seed rebuilds the
// whole layout.
//
// Start, in this order: the seed (non-zero: restart the random service from it; 0: record the
// service's seed in Seed), the rule check (duplicate tags throw InvalidRuleDeclarationException
// before anything is built), LevelSize = MaxLevelSize, the initial section with the whole growth,
// and every footprint collider disabled. A build that cannot go on (an empty choice, a piece
// without Bounds or without a collider in them) stops with a LevelBuildException; Start logs
// either error with the generator's name.
//
// Draw order per exit: one RollD100 unless the exit is capped for size or depth; then one draw for
// the dead-end template, or the template choice's one (forced) or two (tag, template) draws,
// followed by one draw for the dead end when the candidate fails the placement test.
#include <array>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "levelgen/PlacementIndex.h"
#include "levelgen/TagRule.h"

class Collider;

namespace LevelGenerator::Scripts {

class Bounds;
class DeadEnd;
class Section;

// How the placement test finds the boxes a candidate could overlap. Both give the same answers;
// Quadratic is the literal scan of every registered collider, kept as the reference.
enum class PlacementTest { Indexed, Quadratic };
inline std::span<const char* const> EnumNames(PlacementTest) {
    static constexpr std::array<const char*, 2> names{"Indexed", "Quadratic"};
    return names;
}

// One placed piece, in placement order (for the layout tool and tests).
struct PlacedPiece {
    bool isDeadEnd = false;
    const GameObject* sourceTemplate = nullptr;
    int order = 0;    // sections only
    int parent = -1;  // the piece whose exit it sits on
    bool hasBox = false;
    ::Bounds box;  // world box of its first footprint collider
    Ref<GameObject> object;
};

class LevelGenerator final : public Component {
public:
    int Seed = 0;
    Ref<Transform> SectionContainer;
    int MaxLevelSize = 10;
    int MaxAllowedOrder = 3;
    std::vector<Ref<Section>> Sections;
    std::vector<Ref<DeadEnd>> DeadEnds;
    std::vector<std::string> InitialSectionTags;
    std::vector<Structure::TagRule> SpecialRules;
    PlacementTest placementTest = PlacementTest::Indexed;

    // SectionContainer when set, else the generator's own node.
    Transform& Container() const;
    // Sections still allowed: MaxLevelSize less one per registered section (may go below 0).
    int LevelSize() const { return levelSize; }

    // Pass 0 keeps a non-zero Seed; pass n > 0 (the n-th time round a list of level templates)
    // moves it to another non-zero seed of its own. Seed 0 stays 0.
    void SeedForPass(int pass);

    // The whole build (what Start runs), for tools and tests: throws instead of logging. Runs once;
    // later calls do nothing.
    void Build();
    bool HasBuilt() const { return built; }

    // A section template for the requested tags: forced to the first unsatisfied rule's tag once
    // half the level is built (one draw), else a tag no completed rule forbids, then a template
    // carrying it (two draws).
    Section& PickSectionWithTag(const std::vector<std::string>& tags);
    // The placement test: the first collider of newSection against every registered collider but
    // those of sectionToIgnore (the parent); touching boxes overlap.
    bool IsSectionValid(const Bounds& newSection, const Bounds& sectionToIgnore);
    void RegisterNewSection(Section& newSection);
    // (Spelled so.) Records a placed dead end's colliders.
    void RegistrerNewDeadEnd(const std::vector<Collider*>& colliders);
    void RecordOrder(const Section& section);
    void RecordDeadEnd(const DeadEnd& deadEnd, const GameObject& sourceTemplate, int parent);

    const std::vector<Ref<Section>>& RegisteredSections() const { return registeredSections; }
    const std::vector<PlacedPiece>& PlacedPieces() const { return pieces; }

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

protected:
    void CheckRuleIntegrity() const;
    void CreateInitialSection();
    std::string PickFromExcludedTags(const std::vector<std::string>& tags) const;
    bool RulesContainTargetTags(const std::vector<std::string>& tags) const;
    std::vector<Collider*> RegisteredColliders() const;
    bool HalfLevelBuilt() const { return static_cast<int64_t>(registeredSections.size()) > levelSize; }
    void DeactivateBounds();

private:
    Section& PickTemplateWithTag(const std::string& tag);
    bool OverlapsScanning(const ::Bounds& box, const std::unordered_set<const Collider*>& ignored) const;

    std::vector<Ref<Section>> registeredSections;
    int levelSize = 0;
    std::vector<Collider*> DeadEndColliders;
    Helpers::PlacementIndex index;
    std::vector<PlacedPiece> pieces;
    bool built = false;
};

}  // namespace LevelGenerator::Scripts
