#pragma once
// Pick helpers over any sequence. PickOne makes exactly one draw of the random service, also for a
// single element, so that what follows in the stream does not depend on the size of a choice.
#include <iterator>
#include <limits>
#include <ranges>
#include <stdexcept>
#include <vector>

#include "levelgen/RandomService.h"

namespace LevelGenerator::Scripts::Helpers {

class ExtensionMethods {
public:
    ExtensionMethods() = delete;

    // A uniform pick: one draw of GetRandom(0, count). An empty sequence has nothing to give: it
    // throws std::out_of_range (without a draw); callers guarantee a non-empty choice.
    template <std::ranges::forward_range Col>
    static std::ranges::range_value_t<Col> PickOne(const Col& col) {
        if constexpr (std::ranges::random_access_range<Col> && std::ranges::sized_range<Col>) {
            return PickFrom(col);
        } else {
            const std::vector<std::ranges::range_value_t<Col>> array(std::ranges::begin(col), std::ranges::end(col));
            return PickFrom(array);
        }
    }

    template <std::ranges::range Col>
    static bool IsEmpty(const Col& col) {
        return std::ranges::begin(col) == std::ranges::end(col);
    }

private:
    template <class Array>
    static std::ranges::range_value_t<Array> PickFrom(const Array& array) {
        const auto count = std::ranges::size(array);
        if (count == 0)
            throw std::out_of_range("nothing to pick from an empty set");
        if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw std::length_error("a set of more than 2147483647 elements cannot be picked from");
        const int32_t index = RandomService::GetRandom(0, static_cast<int32_t>(count));
        return array[static_cast<size_t>(index)];
    }
};

}  // namespace LevelGenerator::Scripts::Helpers
