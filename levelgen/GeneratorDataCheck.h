#pragma once
// What a generator's data must guarantee for a complete build, proved without building: every tag
// that can be requested (InitialSectionTags, a section's CreatesTags, an advanced exit's CreatesTags)
// is carried by a template of Sections; each such request keeps a tag whose rule cannot complete
// (or that has no rule); no two rules govern one tag; DeadEnds is not empty; and every section and
// dead end has Bounds holding at least one collider. `boomblade validate` reports each problem
// with the generator's file and the JSON pointer of the field.
#include <string>
#include <vector>

namespace LevelGenerator::Scripts {

class LevelGenerator;

struct GeneratorProblem {
    std::string field;  // JSON pointer below the generator component, e.g. "/Sections/2"
    std::string what;
};

class GeneratorDataCheck {
public:
    static std::vector<GeneratorProblem> Check(const LevelGenerator& generator);
};

}  // namespace LevelGenerator::Scripts
