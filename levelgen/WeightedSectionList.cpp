/*
 * Builds the pickable list from a plain array by handing each item to Add.
 */
#include "levelgen/WeightedSectionList.h"

namespace LevelGenerator::Scripts::Structure {

WeightedSectionList::WeightedSectionList(std::vector<WeightedListItem> items) : Items(std::move(items)) {
    // Reads the member Items, since the parameter has been moved from.
    for (const WeightedListItem& item : Items) Add(item);
}

}  // namespace LevelGenerator::Scripts::Structure
