// The generator: start-up and seed, rule integrity, template choice, the placement test, the
// registry of placed pieces and the final clean-up. The per-section growth is Section's.
#include "levelgen/LevelGenerator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "levelgen/Bounds.h"
#include "levelgen/DeadEnd.h"
#include "levelgen/ExtensionMethods.h"
#include "levelgen/InvalidRuleDeclarationException.h"
#include "levelgen/LevelBuildException.h"
#include "levelgen/RandomService.h"
#include "levelgen/Section.h"

namespace LevelGenerator::Scripts {

using Exceptions::LevelBuildException;
using Helpers::ExtensionMethods;
using Helpers::RandomService;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Formats tags for error messages: {"a", "b"} becomes ['a', 'b'], and an empty list becomes [].
std::string Joined(const std::vector<std::string>& tags) {
    std::string out = "[";
    for (size_t i = 0; i < tags.size(); ++i) out += (i ? ", '" : "'") + tags[i] + "'";
    return out + "]";
}

}  // namespace

void LevelGenerator::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("Seed", Seed);
    v.Field("SectionContainer", SectionContainer);
    v.Field("MaxLevelSize", MaxLevelSize);
    v.Field("MaxAllowedOrder", MaxAllowedOrder);
    v.Field("Sections", Sections);
    v.Field("DeadEnds", DeadEnds);
    v.Field("InitialSectionTags", InitialSectionTags);
    v.Field("SpecialRules", SpecialRules);
    v.Field("placementTest", placementTest);
}

Transform& LevelGenerator::Container() const {
    if (Transform* container = SectionContainer.Get())
        return *container;
    return transform();
}

// Overwrites Seed, so a second call moves the already moved value. Build hands Seed to the random
// service, so a call after Build no longer affects the layout. The sum is done in uint32_t because
// unsigned arithmetic wraps, while signed overflow would be undefined.
void LevelGenerator::SeedForPass(int pass) {
    if (Seed == 0 || pass <= 0)
        return;
    // The golden-ratio step visits all 2^32 values before repeating one.
    const uint32_t moved = static_cast<uint32_t>(Seed) + static_cast<uint32_t>(pass) * 0x9E3779B1u;
    // 0 is reserved for "no seed given", so a sum that wraps to exactly 0 becomes 1.
    Seed = moved == 0 ? 1 : static_cast<int32_t>(moved);
}

void LevelGenerator::Start() {
    try {
        Build();
    } catch (const std::exception& e) {
        Log::Error("LevelGenerator on '" + gameObject().Name() + "': the level build stopped: " + e.what());
    }
}

void LevelGenerator::Build() {
    if (built)
        return;
    // Set before the work starts, so a build that throws is not run again by a later call.
    built = true;
    if (Seed != 0)
        RandomService::SetSeed(Seed);
    else
        Seed = RandomService::Seed();
    CheckRuleIntegrity();
    // Has to precede the initial section: registering it already takes one off this budget.
    levelSize = MaxLevelSize;
    CreateInitialSection();
    // Comes last because it reaches only colliders registered by then; run earlier, it would miss
    // those of pieces placed afterwards.
    DeactivateBounds();
}

void LevelGenerator::CheckRuleIntegrity() const {
    for (const Structure::TagRule& rule : SpecialRules) {
        // The count includes the rule itself, so 1 is normal and 2 means another rule has the same
        // tag.
        const auto count = std::count_if(SpecialRules.begin(), SpecialRules.end(),
                                         [&](const Structure::TagRule& other) { return other.Tag == rule.Tag; });
        if (count >= 2)
            throw Exceptions::InvalidRuleDeclarationException();
    }
}

// Places the root of the layout without a placement test, as nothing is registered yet. Initialize
// then runs the entire growth recursively before it returns.
void LevelGenerator::CreateInitialSection() {
    Section& sectionTemplate = PickSectionWithTag(InitialSectionTags);
    GameObject& copy = Engine::Instance().Instantiate(sectionTemplate.gameObject(), &transform());
    Section* initial = copy.GetComponent<Section>();
    // Both fields must be set before Initialize, which copies them into the PlacedPiece record; -1
    // marks a piece without a parent.
    initial->sourceTemplate = &sectionTemplate.gameObject();
    initial->parentPiece = -1;
    // Source order 0 gives the initial section order 1. With MaxAllowedOrder 3, its children get 2
    // and their children 3, whose exits are all capped.
    initial->Initialize(*this, 0);
}

bool LevelGenerator::RulesContainTargetTags(const std::vector<std::string>& tags) const {
    return std::any_of(SpecialRules.begin(), SpecialRules.end(), [&](const Structure::TagRule& rule) {
        return rule.NotSatisfied() && Contains(tags, rule.Tag);
    });
}

// Draws one of the requested tags whose rule is not completed; a tag without a rule is always
// allowed. Throws when none is left.
std::string LevelGenerator::PickFromExcludedTags(const std::vector<std::string>& tags) const {
    std::vector<std::string> allowed;
    for (const std::string& tag : tags) {
        // Repeats are dropped, so listing a tag twice does not raise its chance: {"a", "a", "b"}
        // is drawn from as {"a", "b"}.
        if (Contains(allowed, tag))
            continue;
        const bool completed = std::any_of(SpecialRules.begin(), SpecialRules.end(), [&](const Structure::TagRule& r) {
            return r.Completed() && r.Tag == tag;
        });
        if (!completed)
            allowed.push_back(tag);
    }
    if (ExtensionMethods::IsEmpty(allowed))
        throw LevelBuildException("no tag of " + Joined(tags) + " can be built: every one is empty or completed by its rule");
    return ExtensionMethods::PickOne(allowed);
}

// Draws among the templates carrying the tag. Empty references are skipped, and a template listed
// twice in Sections is entered twice in the draw.
Section& LevelGenerator::PickTemplateWithTag(const std::string& tag) {
    std::vector<Section*> carrying;
    for (const Ref<Section>& s : Sections) {
        if (Section* t = s.Get(); t && Contains(t->Tags, tag))
            carrying.push_back(t);
    }
    if (ExtensionMethods::IsEmpty(carrying))
        throw LevelBuildException("no section template of Sections carries the tag '" + tag + "'");
    return *ExtensionMethods::PickOne(carrying);
}

Section& LevelGenerator::PickSectionWithTag(const std::vector<std::string>& tags) {
    // Half built means more sections registered than still allowed. With MaxLevelSize 10, 5 placed
    // and 5 left is not enough; 6 placed and 4 left is.
    if (RulesContainTargetTags(tags) && HalfLevelBuilt()) {
        // The order of SpecialRules decides: the first unsatisfied rule among the requested tags
        // wins, whatever the order of the tags.
        for (const Structure::TagRule& rule : SpecialRules) {
            if (rule.NotSatisfied() && Contains(tags, rule.Tag))
                return PickTemplateWithTag(rule.Tag);
        }
    }
    return PickTemplateWithTag(PickFromExcludedTags(tags));
}

// Lists the footprint colliders of the registered sections, then those of the dead ends, each
// once. Serves both the scanning placement test and the final switch-off.
std::vector<Collider*> LevelGenerator::RegisteredColliders() const {
    std::vector<Collider*> all;
    std::unordered_set<const Collider*> seen;
    const auto add = [&](Collider* c) {
        if (seen.insert(c).second)
            all.push_back(c);
    };
    for (const Ref<Section>& s : registeredSections) {
        const Section* section = s.Get();
        if (!section || !section->Bounds)
            continue;
        for (Collider* c : section->Bounds->Colliders()) add(c);
    }
    for (Collider* c : DeadEndColliders) add(c);
    return all;
}

// Reads every collider's current world box, while the index compares the boxes stored at
// registration. The two agree as long as placed footprints do not move.
bool LevelGenerator::OverlapsScanning(const ::Bounds& box, const std::unordered_set<const Collider*>& ignored) const {
    for (const Collider* c : RegisteredColliders()) {
        if (!ignored.contains(c) && c->WorldBounds().Intersects(box))
            return true;
    }
    return false;
}

// Must run before the candidate is registered, or its own collider would be among those it is
// tested against.
bool LevelGenerator::IsSectionValid(const Bounds& newSection, const Bounds& sectionToIgnore) {
    const Collider* first = newSection.FirstCollider();
    if (!first)
        throw LevelBuildException("section '" + newSection.gameObject().Name() +
                                  "' has no collider under its Bounds to test its placement with");
    // All the parent's colliders are left out, because a section joined to its parent's exit would
    // normally touch it, and touching counts as overlap.
    const std::vector<Collider*> parent = sectionToIgnore.Colliders();
    const std::unordered_set<const Collider*> ignored(parent.begin(), parent.end());
    const ::Bounds box = first->WorldBounds();
    if (placementTest == PlacementTest::Quadratic)
        return !OverlapsScanning(box, ignored);
    return !index.Overlaps(box, ignored);
}

// Enters a section in the layout: the registered list, its tag rule, the size budget, the index
// and the piece records. It has to happen before the section's exits are grown, so that its
// descendants are tested against it and find its pieceIndex as their parent.
void LevelGenerator::RegisterNewSection(Section& newSection) {
    registeredSections.emplace_back(&newSection);
    for (Structure::TagRule& rule : SpecialRules) {
        if (Contains(newSection.Tags, rule.Tag)) {
            rule.PlaceRuleSection();
            // One section counts for one rule at most: with tags {"a", "b"} and rules for "b" then
            // "a", only the rule for "b" advances.
            break;
        }
    }
    --levelSize;

    PlacedPiece piece;
    piece.sourceTemplate = newSection.sourceTemplate;
    piece.parent = newSection.parentPiece;
    piece.object = &newSection.gameObject();
    if (Bounds* bounds = newSection.Bounds.Get()) {
        for (Collider* c : bounds->Colliders()) {
            const ::Bounds box = c->WorldBounds();
            index.Insert(c, box);
            // Every collider goes into the index, but the record keeps only the first one's box.
            if (!piece.hasBox) {
                piece.hasBox = true;
                piece.box = box;
            }
        }
    }
    // Taken before the push, so it is the position the new record is about to get.
    newSection.pieceIndex = static_cast<int>(pieces.size());
    pieces.push_back(piece);
}

// Fills in the order afterwards, since the record is made before the section knows it. A section
// that was never registered is ignored.
void LevelGenerator::RecordOrder(const Section& section) {
    if (section.pieceIndex >= 0 && static_cast<size_t>(section.pieceIndex) < pieces.size())
        pieces[static_cast<size_t>(section.pieceIndex)].order = section.Order();
}

// Dead ends join both the list and the index, so either placement test sees them. They take
// nothing from the size budget.
void LevelGenerator::RegistrerNewDeadEnd(const std::vector<Collider*>& colliders) {
    for (Collider* c : colliders) {
        DeadEndColliders.push_back(c);
        index.Insert(c, c->WorldBounds());
    }
}

// Adds only the record for a dead end; its order stays 0, and hasBox stays false when it has no
// footprint collider.
void LevelGenerator::RecordDeadEnd(const DeadEnd& deadEnd, const GameObject& sourceTemplate, int parent) {
    PlacedPiece piece;
    piece.isDeadEnd = true;
    piece.sourceTemplate = &sourceTemplate;
    piece.parent = parent;
    piece.object = &deadEnd.gameObject();
    if (const Bounds* bounds = deadEnd.Bounds.Get()) {
        if (const Collider* first = bounds->FirstCollider()) {
            piece.hasBox = true;
            piece.box = first->WorldBounds();
        }
    }
    pieces.push_back(piece);
}

// The colliders served to test the layout; once it is complete they are switched off.
void LevelGenerator::DeactivateBounds() {
    for (Collider* c : RegisteredColliders()) c->SetEnabled(false);
}

}  // namespace LevelGenerator::Scripts
