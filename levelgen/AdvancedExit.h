#pragma once
// On an exit spot: the tags requested at this one exit instead of its section's CreatesTags.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace LevelGenerator::Scripts {

class AdvancedExit final : public Component {
public:
    std::vector<std::string> CreatesTags;

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace LevelGenerator::Scripts
