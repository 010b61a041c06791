/*
 * Keeps the same set of keys in two containers: keyedItems finds an item by key, while order fixes
 * the sequence in which GetItem walks them. Add and RemoveItem must change both together, because
 * GetItem looks up each key of order with at(), which throws on a missing one.
 */
#include "levelgen/WeightedList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "levelgen/RandomService.h"

namespace LevelGenerator::Scripts::Structure {

void WeightedList::Add(const WeightedListItem& item) {
    // A refused duplicate throws before order is touched, so the list stays as it was.
    if (!keyedItems.emplace(item.Key, item).second)
        throw std::invalid_argument("duplicate key '" + item.Key + "' in a weighted list");
    order.push_back(item.Key);
}

void WeightedList::RemoveItem(const std::string& key) {
    if (keyedItems.erase(key))
        std::erase(order, key);
}

WeightedListItem WeightedList::GetItem() const {
    // The ticket list is kept as runs (key, weight) rather than one entry per ticket: the same
    // positions, without a list as long as the total weight.
    int64_t total = 0;
    for (const std::string& key : order) {
        const int weight = keyedItems.at(key).Weight;
        if (weight < 0)
            throw std::invalid_argument("key '" + key + "' has a negative weight (" + std::to_string(weight) + ")");
        // Summed in 64 bits so that large weights reach the limit check below instead of
        // overflowing.
        total += weight;
    }
    if (total == 0)
        throw std::out_of_range("a weighted list with a total weight of 0 has nothing to pick");
    if (total > std::numeric_limits<int32_t>::max())
        throw std::length_error("a weighted list's total weight exceeds 2147483647");
    int64_t ticket = Helpers::RandomService::GetRandom(0, static_cast<int32_t>(total));
    for (const std::string& key : order) {
        const WeightedListItem& item = keyedItems.at(key);
        // With weights A 2 and B 3, ticket 3 skips A, becomes 1 and falls in B. A weight of 0 is
        // never chosen.
        if (ticket < item.Weight)
            return item;
        ticket -= item.Weight;
    }
    throw std::logic_error("weighted pick ran past its tickets");
}

}  // namespace LevelGenerator::Scripts::Structure
