#pragma once
// The weighted list as designers fill it: an array of items, added in array order.
#include <vector>

#include "levelgen/WeightedList.h"

namespace LevelGenerator::Scripts::Structure {

class WeightedSectionList final : public WeightedList {
public:
    std::vector<WeightedListItem> Items;

    WeightedSectionList() = default;
    // Adds every item in order; a repeated Key throws std::invalid_argument.
    explicit WeightedSectionList(std::vector<WeightedListItem> items);
};

}  // namespace LevelGenerator::Scripts::Structure
