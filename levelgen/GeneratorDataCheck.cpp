/*
 * Examines a generator's data and gathers problems, each tied to a field. Rules, dead ends, the
 * initial tags and then each section are checked in turn, all appending to one list that is handed
 * back at the end. A finding in one entry does not stop the checks of the others, so a single run
 * reports problems from all of them.
 */
#include "levelgen/GeneratorDataCheck.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "levelgen/AdvancedExit.h"
#include "levelgen/Bounds.h"
#include "levelgen/DeadEnd.h"
#include "levelgen/Exits.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/Section.h"

namespace LevelGenerator::Scripts {
namespace {

using Tags = std::vector<std::string>;

bool Has(const Tags& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

class Checker {
public:
    // Only a reference is kept, so the generator must outlive the checker.
    explicit Checker(const LevelGenerator& g) : gen(g) {}

    std::vector<GeneratorProblem> Run() {
        CheckRules();
        CheckDeadEnds();
        Request("/InitialSectionTags", "InitialSectionTags", gen.InitialSectionTags);
        for (size_t i = 0; i < gen.Sections.size(); ++i) CheckSection(i);
        // The list is moved out, so a checker serves one run.
        return std::move(problems);
    }

private:
    void Add(std::string field, std::string what) { problems.push_back({std::move(field), std::move(what)}); }

    // A rule completes once its counter reaches both amounts; a level counts at most as many
    // sections as it places.
    bool CanComplete(const std::string& tag) const {
        // A size below one counts as one. With a size of 10, a rule of 2 to 8 can complete, while
        // one of 2 to 12 cannot, as the larger amount decides.
        const int most = std::max(gen.MaxLevelSize, 1);
        for (const Structure::TagRule& rule : gen.SpecialRules) {
            if (rule.Tag == tag)
                return std::max(rule.MinAmount, rule.MaxAmount) <= most;
        }
        // A tag without a rule never completes, so it keeps a request open.
        return false;
    }

    bool Carried(const std::string& tag) const {
        // Empty template slots are passed over here; CheckSection reports them.
        return std::any_of(gen.Sections.begin(), gen.Sections.end(),
                           [&](const Ref<Section>& s) { return s && Has(s->Tags, tag); });
    }

    void Request(const std::string& field, const std::string& owner, const Tags& tags) {
        if (tags.empty()) {
            // Returns at once, because all_of is true for an empty list and would add a second,
            // misleading problem below.
            Add(field, owner + " requests no tag: the first section cannot be chosen");
            return;
        }
        for (size_t i = 0; i < tags.size(); ++i) {
            // The tag's index is appended to the field: the second initial tag gives
            // "/InitialSectionTags/1".
            if (!Carried(tags[i]))
                Add(field + "/" + std::to_string(i),
                    owner + " requests the tag " + Quoted(tags[i]) + ", which no template of Sections carries");
        }
        // One tag that cannot complete is enough: if a can complete and b has no rule, the request
        // {a, b} passes.
        if (std::all_of(tags.begin(), tags.end(), [&](const std::string& t) { return CanComplete(t); }))
            Add(field, owner + " requests only tags whose rules can complete; once they do, nothing is left to build");
    }

    void CheckRules() {
        for (size_t i = 0; i < gen.SpecialRules.size(); ++i) {
            // Compares with earlier rules only and stops at the first match, so each repeat is
            // reported once: if rules 0, 1 and 3 share a tag, rules 1 and 3 are reported, both
            // naming rule 0.
            for (size_t j = 0; j < i; ++j) {
                if (gen.SpecialRules[j].Tag == gen.SpecialRules[i].Tag) {
                    Add("/SpecialRules/" + std::to_string(i) + "/Tag",
                        "Duplicate tag in special rule declaration, can only define one rule per tag (" +
                            Quoted(gen.SpecialRules[i].Tag) + " is also rule " + std::to_string(j) + ")");
                    break;
                }
            }
        }
    }

    void CheckBounds(const std::string& field, const std::string& owner, const Bounds* bounds) {
        // Null is ruled out before FirstCollider is called on it.
        if (!bounds)
            Add(field, owner + " has no Bounds");
        else if (!bounds->FirstCollider())
            Add(field, owner + "'s Bounds hold no collider to test placements with");
    }

    void CheckDeadEnds() {
        if (gen.DeadEnds.empty())
            Add("/DeadEnds", "DeadEnds is empty: an exit that gets no section cannot be capped");
        for (size_t i = 0; i < gen.DeadEnds.size(); ++i) {
            const std::string field = "/DeadEnds/" + std::to_string(i);
            const DeadEnd* d = gen.DeadEnds[i].Get();
            if (!d)
                Add(field, "the dead end is missing");
            else
                CheckBounds(field, "dead end " + Quoted(d->gameObject().Name()), d->Bounds.Get());
        }
    }

    void CheckSection(size_t index) {
        const std::string field = "/Sections/" + std::to_string(index);
        const Section* s = gen.Sections[index].Get();
        if (!s) {
            Add(field, "the section template is missing");
            return;
        }
        const std::string owner = "section " + Quoted(s->gameObject().Name());
        CheckBounds(field, owner, s->Bounds.Get());
        if (s->CreatesTags.empty())
            return;  // a terminal section leaves its exits alone
        Request(field, owner + " (CreatesTags)", s->CreatesTags);
        // Tested after the terminal case, so a section that creates no tags may lack Exits.
        if (!s->Exits) {
            Add(field, owner + " creates tags but has no Exits");
            return;
        }
        // Spots without an AdvancedExit use the section's own tags, already checked above;
        // deactivated spots are not in the list and go unchecked.
        for (const Transform* spot : s->Exits->ExitSpots()) {
            if (const AdvancedExit* advanced = spot->gameObject().GetComponent<AdvancedExit>())
                Request(field, owner + " (advanced exit " + Quoted(spot->gameObject().Name()) + ")",
                        advanced->CreatesTags);
        }
    }

    const LevelGenerator& gen;
    std::vector<GeneratorProblem> problems;
};

}  // namespace

std::vector<GeneratorProblem> GeneratorDataCheck::Check(const LevelGenerator& generator) {
    return Checker(generator).Run();
}

}  // namespace LevelGenerator::Scripts
