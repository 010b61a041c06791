#pragma once
// A top-down PNG map of a generated level: sections filled by depth (order 1 lightest), dead ends
// dark with a cross, enemy groups as orange outlines of their zones with their enemies as red dots,
// the finish line as a checkered bar, the start as a green dot. North (+Z) is up. About 6 pixels per world unit, less for large levels (at most 4096 px).
#include <ostream>
#include <string>

namespace LevelGenerator::Scripts {
class LevelGenerator;
}

class LayoutMap {
public:
    static bool Write(const LevelGenerator::Scripts::LevelGenerator& generator, const std::string& file,
                      std::ostream& err);
};
