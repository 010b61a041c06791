#pragma once
// A piece of a generated level with openings (its exit spots). A placed section grows the level:
// every exit spot either gets a dead end or a new section, which is tested for overlap and then
// grows in turn before the next spot is looked at (depth first).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace LevelGenerator::Scripts {

class AdvancedExit;
class Bounds;
class Exits;
class LevelGenerator;

class Section final : public Component {
public:
    // The kinds this section counts as, for template choice and rule counting.
    std::vector<std::string> Tags;
    // The tags requested for the sections attached at its exits; empty: a terminal section whose
    // exits are left as they are.
    std::vector<std::string> CreatesTags;
    Ref<Scripts::Exits> Exits;
    Ref<Scripts::Bounds> Bounds;
    // Percent chance (0 … 100) that an exit which could grow gets a dead end instead.
    int DeadEndChance = 0;
    // Set by Initialize.
    Ref<Scripts::LevelGenerator> LevelGenerator;

    // Adopts a freshly placed copy and grows from it: sets the generator, moves the copy under its
    // container (keeping the world placement), registers it, takes order sourceOrder + 1 and
    // handles every exit. Returns when the section's whole subtree is built.
    void Initialize(Scripts::LevelGenerator& levelGenerator, int sourceOrder);
    int Order() const { return order; }

    // Where the copy came from, for the layout tool: the template and the index (in the generator's
    // placement record) of the piece whose exit it sits on, -1 for the initial section.
    const GameObject* sourceTemplate = nullptr;
    int parentPiece = -1;
    int pieceIndex = -1;

    void VisitFields(FieldVisitor& v) override;

protected:
    void GenerateAnnexes();
    void GenerateSection(Transform& exit);
    void PlaceDeadEnd(Transform& exit);
    static bool IsAdvancedExit(const Transform& exit);
    Section& BuildSectionFromExit(Transform& exit);
    Section& BuildSectionFromExit(AdvancedExit& exit);

private:
    Section& PlaceCandidate(const Section& sectionTemplate, Transform& exit);
    int order = 0;
};

}  // namespace LevelGenerator::Scripts
