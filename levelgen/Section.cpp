/*
 * Grows the level from one placed section. Initialize registers the section and walks its exits;
 * each exit gets a dead end or a candidate section, and an accepted candidate is initialized in
 * turn. This recursion finishes everything behind one exit before the next is looked at. The
 * generator holds the shared state: size budget, rules and registered footprints.
 */
#include "levelgen/Section.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "levelgen/AdvancedExit.h"
#include "levelgen/Bounds.h"
#include "levelgen/DeadEnd.h"
#include "levelgen/Exits.h"
#include "levelgen/ExtensionMethods.h"
#include "levelgen/LevelBuildException.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/RandomService.h"

namespace LevelGenerator::Scripts {

using Exceptions::LevelBuildException;

void Section::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("Tags", Tags);
    v.Field("CreatesTags", CreatesTags);
    v.Field("Exits", Exits);
    v.Field("Bounds", Bounds);
    v.Field("DeadEndChance", DeadEndChance);
}

void Section::Initialize(Scripts::LevelGenerator& levelGenerator, int sourceOrder) {
    LevelGenerator = &levelGenerator;
    // Moved to the container before registering, because registering records the world boxes of
    // its colliders.
    transform().SetParent(&levelGenerator.Container(), true);
    levelGenerator.RegisterNewSection(*this);
    // Registration has just created the piece record with order 0; RecordOrder then copies the
    // real value into it.
    order = sourceOrder + 1;
    levelGenerator.RecordOrder(*this);
    GenerateAnnexes();
}

void Section::GenerateAnnexes() {
    // A section that creates no tags is left as it is: its exits are not even capped, and it needs
    // no Exits.
    if (CreatesTags.empty())
        return;
    if (!Exits)
        throw LevelBuildException("section '" + gameObject().Name() + "' has no Exits");
    // Read once: the pieces attached under the spots while they are walked are not spots.
    const std::vector<Transform*> spots = Exits->ExitSpots();
    for (Transform* spot : spots) {
        // Checked anew for each spot, since the growth behind an earlier exit spends the same
        // budget: with one section left and two exits, a section at the first leaves the second
        // capped.
        if (LevelGenerator->LevelSize() <= 0 || order >= LevelGenerator->MaxAllowedOrder)
            PlaceDeadEnd(*spot);
        else if (Helpers::RandomService::RollD100(DeadEndChance))
            PlaceDeadEnd(*spot);
        else
            GenerateSection(*spot);
    }
}

void Section::GenerateSection(Transform& exit) {
    AdvancedExit* advanced = exit.gameObject().GetComponent<AdvancedExit>();
    // The advanced pointer is dereferenced only when IsAdvancedExit has found the same component,
    // so it is not null there.
    Section& candidate = IsAdvancedExit(exit) ? BuildSectionFromExit(*advanced) : BuildSectionFromExit(exit);
    // Set before Initialize, which copies it into the candidate's piece record.
    candidate.parentPiece = pieceIndex;
    for (const Section* s : {&candidate, this}) {
        if (!s->Bounds)
            throw LevelBuildException("section '" + s->gameObject().Name() + "' has no Bounds");
    }
    if (LevelGenerator->IsSectionValid(*candidate.Bounds, *Bounds)) {
        candidate.Initialize(*LevelGenerator, order);
        return;
    }
    // Rejected: never registered, and out of every later search until its deferred destruction.
    GameObject& rejected = candidate.gameObject();
    rejected.SetActive(false);
    Engine::Instance().Destroy(rejected);
    PlaceDeadEnd(exit);
}

// Caps an exit with a drawn dead end. No placement test is made, so a dead end is placed even
// where it overlaps something.
void Section::PlaceDeadEnd(Transform& exit) {
    if (Helpers::ExtensionMethods::IsEmpty(LevelGenerator->DeadEnds))
        throw LevelBuildException("DeadEnds is empty, so the exit '" + exit.gameObject().Name() + "' of section '" +
                                  gameObject().Name() + "' cannot be capped");
    const Ref<DeadEnd> chosen = Helpers::ExtensionMethods::PickOne(LevelGenerator->DeadEnds);
    const DeadEnd* deadEndTemplate = chosen.Get();
    if (!deadEndTemplate)
        throw LevelBuildException("a DeadEnds entry is missing");
    GameObject& copy = Engine::Instance().Instantiate(deadEndTemplate->gameObject(), &exit);
    DeadEnd* deadEnd = copy.GetComponent<DeadEnd>();
    deadEnd->Initialize(*LevelGenerator);
    LevelGenerator->RecordDeadEnd(*deadEnd, deadEndTemplate->gameObject(), pieceIndex);
}

bool Section::IsAdvancedExit(const Transform& exit) {
    return exit.gameObject().GetComponent<AdvancedExit>() != nullptr;
}

// Puts a copy of the template under the exit. It is only a candidate: nothing is registered until
// GenerateSection has tested it.
Section& Section::PlaceCandidate(const Section& sectionTemplate, Transform& exit) {
    GameObject& copy = Engine::Instance().Instantiate(sectionTemplate.gameObject(), &exit);
    Section* placed = copy.GetComponent<Section>();
    placed->sourceTemplate = &sectionTemplate.gameObject();
    return *placed;
}

// A plain exit asks for the tags of the section it belongs to.
Section& Section::BuildSectionFromExit(Transform& exit) {
    return PlaceCandidate(LevelGenerator->PickSectionWithTag(CreatesTags), exit);
}

// An advanced exit brings its own CreatesTags, which replace the section's list for this one exit.
Section& Section::BuildSectionFromExit(AdvancedExit& exit) {
    return PlaceCandidate(LevelGenerator->PickSectionWithTag(exit.CreatesTags), exit.transform());
}

}  // namespace LevelGenerator::Scripts
