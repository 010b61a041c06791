#pragma once
// A weighted pick over keyed items: every key holds Weight tickets, laid out in consecutive runs in
// insertion order, and one uniform draw over all tickets chooses the key whose run holds it.
#include <string>
#include <unordered_map>
#include <vector>

#include "levelgen/WeightedListItem.h"

namespace LevelGenerator::Scripts::Structure {

class WeightedList {
public:
    virtual ~WeightedList() = default;

    // One draw of GetRandom(0, total weight). Throws std::invalid_argument for a negative weight and
    // std::out_of_range when the total weight is 0 (nothing to pick).
    WeightedListItem GetItem() const;
    // Removes key; an absent key changes nothing. The other keys keep their order.
    void RemoveItem(const std::string& key);

    // The keys in enumeration (insertion) order.
    const std::vector<std::string>& Keys() const { return order; }

protected:
    WeightedList() = default;
    // Adds item under its Key; a key already present throws std::invalid_argument.
    void Add(const WeightedListItem& item);

private:
    std::vector<std::string> order;
    std::unordered_map<std::string, WeightedListItem> keyedItems;
};

}  // namespace LevelGenerator::Scripts::Structure
