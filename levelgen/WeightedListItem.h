#pragma once
// One key of a weighted pick and the number of tickets it holds.
#include <string>

#include "engine/core/Fields.h"

namespace LevelGenerator::Scripts::Structure {

struct WeightedListItem {
    int Weight = 0;
    std::string Key;

    void VisitFields(FieldVisitor& v) {
        v.Field("Weight", Weight);
        v.Field("Key", Key);
    }
};

}  // namespace LevelGenerator::Scripts::Structure
